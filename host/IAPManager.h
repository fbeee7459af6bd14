#pragma once
// Buys one store product for a game order and has the game's server verify
// the receipt. Scripts reach it by name through the reflection bridge
// ("IAPManager", "CZ:" with the order JSON as its one argument). The order
// names the product, the quantity, the game's order id and the https
// address that verifies (plain http only to a loopback host). Each purchased
// or restored transaction is sent there as a form POST; an HTTP 200 reply
// whose JSON has "error-code" 0 is a success, another code a failure that
// ends the purchase; anything else is answered as a failure once and keeps
// the purchase: it is checked again in this run, with a wait that grows
// while the server gives no verdict, and at the next start. The
// delegate gets (product id, quantity, order id) or "nill", 0, "nill" where
// none is known. Receipts, transaction and order ids are never logged in
// the clear.
//
// A verdict of the receipt server finishes the transaction only once the
// game has heard it: until then the transaction stays in the store's file
// with its verdict, and a run that ends first (killed, or stopped before
// the answer reached the script) has it handed on again at the next start,
// with its order id and without another check. A purchase is so delivered
// at least once.
//
// One purchase is under way at a time: the script thread claims it when a
// call is accepted, and it is given back on the script thread just before
// the purchase's answer, so every call of the same script turn while it is
// held is refused and answered onFailed. Purchases left unfinished by an
// earlier run, or by another instance that is gone, are checked once the
// script runs and before each purchase, each on its own; those of a living
// instance are its own.
//
// Thread: main, unless tagged; the script's call is posted here, the store
// reports here, and the verification replies run at pump.
#include "JMAccountHttp.h"
#include "JMMainQueue.h"
#include "JMStoreStandIn.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zelo {

class IAPManager {
public:
  struct Delegate {
    // heard, when set, is to be called on the main thread once the game's
    // handler has been run with the answer; it is never called if the
    // answer could not be handed over.
    using Heard = std::function<void()>;
    using Result = std::function<void(const std::string& productId, int quantity,
                                      const std::string& orderId, Heard heard)>;
    Result onSuccess;
    Result onFailed;
  };

  using Poster = std::function<void(std::function<void()>)>;

  // toScript runs a task on the script thread, after what it already has.
  IAPManager(JMStoreStandIn& store, Poster toScript);
  ~IAPManager();
  // The running program's manager, or none.
  static IAPManager* getInstance();

  void initWithGameID(const std::string& gameId, Delegate delegate);
  // Thread: script. Takes the purchase guard; false while a purchase is
  // under way.
  bool claimPurchase();
  // An accepted call, with the guard held. No value: the script passed no text.
  void CZ(const std::optional<std::string>& orderJson);
  // A call that starts no purchase; answered onFailed with what of the
  // order can be read.
  void refuse(const std::optional<std::string>& orderJson, const char* reason);
  // Checks every purchase an earlier run (or a gone instance) left
  // unfinished, not yet in check and not yet answered in this run.
  void checkLeftTransactions();
  // Runs the verification replies that arrived, and the checks again of
  // receipts that got no verdict once their wait is over.
  void pump();
  bool isProcessing() const { return *m_underWay; }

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
  // An end before the payment is made.
  void fail(const std::string& productId, int quantity, const std::string& orderId);
  // The outcome of a transaction: it ends the purchase only if it is its own.
  // finishWhenHeard: the transaction is finished once the game heard the
  // answer.
  void settle(const Transaction& transaction, bool success, const std::string& productId,
              int quantity, const std::string& orderId, bool finishWhenHeard = false);
  // Hands on a verdict an earlier run recorded but did not deliver.
  void deliverAgain(const Transaction& transaction);
  void endPurchase();
  void noVerdict(const Transaction& transaction, const std::string& orderId);
  void tellWhenKept(const Transaction& transaction, bool success, const std::string& orderId);
  void recheckDue();

  JMStoreStandIn& m_store;
  Poster m_toScript;
  // The guard of a purchase under way, taken by an accepted call. Shared
  // with the tasks that give it back on the script thread.
  std::shared_ptr<std::atomic<bool>> m_underWay = std::make_shared<std::atomic<bool>>(false);
  std::string m_purchaseTransactionId;
  std::set<std::string> m_inCheck; // transaction ids whose verification is out
  // Transaction ids answered in this run: one kept for a later check is
  // checked again at the next start, not at this run's next purchase.
  std::set<std::string> m_answered;
  // Transaction ids the receipt server gave no verdict on in this run: they
  // are checked again, all at once, when m_recheckAt comes.
  std::set<std::string> m_noVerdict;
  std::chrono::steady_clock::time_point m_recheckAt = std::chrono::steady_clock::time_point::max();
  std::chrono::seconds m_recheckWait{0};
  Delegate m_delegate;
  // Gone with the manager: a game's late "heard" then finishes nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::string m_gameAppID;
  std::string m_strPlateform;
  JMMainQueue m_replies;
  JMAccountHttp m_http{m_replies};
};

} // namespace zelo
