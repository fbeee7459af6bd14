#pragma once
// The platform-coin top-up without its widgets: six fixed amounts or a typed
// one, the Alipay app or a WeChat web page, and the balance refreshed after
// a payment. A top-up moves the coin balance a debit in doubt is judged
// by, so it is one of the account's moves (JMAccountDebits): none is
// ordered while a debit of the account is unsettled, and one ordered holds
// the account's debits until its payment was reported done or this top-up
// is gone, since its money may land any time before. Thread: main.
#include "BXPayAPI.h"
#include "BXPayPlug.h"
#include "JMAccountDebits.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelo {

class ITopUpView {
public:
  virtual ~ITopUpView() = default;
  // Selection or balance changed: read them again.
  virtual void topUpChanged() = 0;
  virtual void clearAmountField() = 0;
  virtual void showProgress(bool shown) = 0;
  virtual void showToast(const std::string& text) = 0;
  // Pushes the WeChat web pay page; it returns through webPayReturned.
  virtual void pushWebPay(const std::string& url, const std::string& title) = 0;
  virtual void popWebPay() = 0;
};

class JMPtbTopUp : public std::enable_shared_from_this<JMPtbTopUp> {
public:
  struct Services {
    BXPayAPI& pay;
    NetWorkManager& encoded;
    ShareVale& session;
    BXPayPlug& plug;
    JMAccountDebits& debits;
    // Runs a task on the next turn of the main queue.
    std::function<void(std::function<void()>)> post;
  };
  static constexpr std::array<const char*, 6> kPrices = {"10", "30", "50", "100", "500", "1000"};

  // balance: the "money" the opener handed in.
  JMPtbTopUp(Services services, std::string balance);

  void attach(ITopUpView* view) { m_view = view; }
  // A new balance reaches the opener through this.
  std::function<void(const std::string&)> doRefreshBlock;

  void selectPrice(size_t index);
  void beginTyping();
  void selectWay(bool alipay);
  // fieldText: the free amount, read only when no fixed amount is chosen.
  void doPay(const std::string& fieldText);
  void webPayReturned();
  void paySuccess();

  std::optional<size_t> priceIndex() const { return m_priceIndex; }
  bool alipay() const { return m_alipay; }
  const std::string& money() const { return m_money; }
  const std::string& balance() const { return m_balance; }

private:
  bool holdBalance();
  void doCheckPtb();
  void appPayResult(const std::string& text);

  Services m_services;
  ITopUpView* m_view = nullptr;
  std::optional<size_t> m_priceIndex = 0;
  bool m_alipay = true;
  std::string m_money = kPrices[0];
  std::string m_balance;
  // Held from the order until its payment was reported done.
  JMAccountDebits::Hold m_hold;
};

} // namespace zelo
