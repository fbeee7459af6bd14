#pragma once
// Buys one store product for a game order and has the game's server verify
// the receipt. Scripts reach it by name through the reflection bridge
// ("IAPManager", "CZ:" with the order JSON as its one argument). The order
// names the product, the quantity, the game's order id and the https
// address that verifies (plain http only to a loopback host). Each purchased
// or restored transaction is sent there as a form POST; an HTTP 200 reply
// whose JSON has "error-code" 0 is a success, anything else a failure. The
// delegate gets (product id, quantity, order id) or "nill", 0, "nill" where
// none is known. Receipts, transaction and order ids are never logged in
// the clear.
//
// Thread: main, every method; the script's call is posted here, the store
// reports here, and the verification replies run at pump.
#include "JMAccountHttp.h"
#include "JMMainQueue.h"
#include "JMStoreStandIn.h"

#include <functional>
#include <optional>
#include <string>

namespace zelo {

class IAPManager {
public:
  struct Delegate {
    using Result = std::function<void(const std::string& productId, int quantity,
                                      const std::string& orderId)>;
    Result onSuccess;
    Result onFailed;
  };

  explicit IAPManager(JMStoreStandIn& store);
  ~IAPManager();
  // The running program's manager, or none.
  static IAPManager* getInstance();

  void initWithGameID(const std::string& gameId, Delegate delegate);
  // No value: the script passed no text.
  void CZ(const std::optional<std::string>& orderJson);
  // Runs the verification replies that arrived.
  void pump() { m_replies.runPending(); }
  bool isProcessing() const { return m_isProcessing; }

private:
  using Transaction = JMStoreStandIn::Transaction;
  using Completion = std::function<void(const JMHttpReply&)>;

  void buy(const std::string& productId, int amount, const std::string& orderId,
           const std::string& url);
  void paymentQueueUpdatedTransactions(const std::vector<Transaction>& transactions);
  void failedTransaction(const Transaction& transaction);
  void doVerifyTransaction(const Transaction& transaction);
  void checkReceipt(const std::string& url, const std::string& body, Completion completion);
  void verified(const Transaction& transaction, const std::string& orderId, const JMHttpReply& reply);
  void fail(const std::string& productId, int quantity, const std::string& orderId);
  void succeed(const std::string& productId, int quantity, const std::string& orderId);

  JMStoreStandIn& m_store;
  Delegate m_delegate;
  std::string m_gameAppID;
  std::string m_strPlateform;
  bool m_isProcessing = false;
  JMMainQueue m_replies;
  JMAccountHttp m_http{m_replies};
};

} // namespace zelo
