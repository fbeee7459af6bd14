#pragma once
// The pay centre's behaviour without its widgets: its order's amounts, the pay ways, coupons, every payment flow, the result notice's
// state and the status poll, and the reports to the game. The screen shows
// what this holds and forwards the player's taps. Each entry reports to the
// game once, its last word: success, or when the pay centre closes unpaid
// the last refusal or a cancellation; a refused order stays open for
// another try and reports nothing yet. Replies that arrive after the pay centre closed report what
// happened on the server (a debit) or the cancellation (an order). A
// payment the provider's app reports as done still waits for the server's
// confirmation. A debit whose answer was lost leaves the order in doubt:
// no second debit is offered until the balances were read again, and a
// balance that fell by exactly the amount is the payment. While a debit of
// the account is unsettled, in this pay centre or another, no other debit or
// top-up of the account is sent (JMAccountDebits), so nothing this program
// does moves the balance meanwhile. A status poll or a balance check still running
// when the pay centre closes runs to its end before a failure is reported;
// whatever closes the pay centre, a payment it confirmed is told as paid.
// Thread: main.
#include "BXPayAPI.h"
#include "JMAccountDebits.h"
#include "BXPayPlug.h"
#include "IPayCentreView.h"
#include "JMPayOrderContext.h"
#include "JMPayStatusPoll.h"
#include "JMPayStatusQuery.h"
#include "JMPayWays.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelo {

struct JMPayNoticeState {
  std::optional<JMPayError> payError;
  std::string payStatus;
  std::string statusText;
};

class JMPayCentre : public std::enable_shared_from_this<JMPayCentre> {
public:
  struct Services {
    BXPayAPI& pay;
    NetWorkManager& encoded;
    ShareVale& session;
    BXPayPlug& plug;
    JMAccountDebits& debits;
    JMPayStatusPoll::Repeat repeat;
    std::function<std::string()> orderNumber;
  };

  JMPayCentre(Services services, JMPayOrderContext context);
  ~JMPayCentre();

  void attach(IPayCentreView* view) { m_view = view; }

  // Set-up: labels with no discount, then the pay-way request.
  void load();
  void setPayStyle(unsigned style);
  void chooseCoupon(const JMJson& cid, const JMJson& payMoney, const JMJson& couponMoney);
  void goToCoupons();
  void doPay();
  // The web pay page came back (back button or the application became
  // active again).
  void webPayReturned();
  // The notice's buttons.
  void noticeGoToGame(const std::optional<JMPayError>& error, const std::string& status);
  void noticeGoToApply(const std::optional<JMPayError>& error, const std::string& status);
  // Every door that closes the pay centre (its back button, a logout):
  // closes and reports the order's last outcome, paid when the notice
  // shows a confirmed or free order, a cancellation when nothing was
  // under way; a request still under way reports when it ends.
  void backButton();
  // Closes without reporting.
  void popAction();

  // What the screen shows.
  std::string productNameText() const;
  std::string moneyText() const;
  std::string realMoneyText() const;
  std::string discountText() const;
  const JMPayWays& ways() const { return m_ways; }
  bool rowShown(unsigned style) const;
  unsigned payStyle() const { return m_payStyle; }
  unsigned selectedStyle() const { return m_selected; }
  const std::string& couponsTitle() const { return m_couponsTitle; }
  const JMPayNoticeState& notice() const { return m_notice; }
  bool payEnabled() const { return m_payEnabled; }
  // An order is paid once: none is placed while one is being paid, while
  // a debit's outcome is unknown (InDoubt) or once its result showed,
  // whatever the button's state.
  enum class OrderState { Open, Paying, InDoubt, Settled };
  OrderState orderState() const { return m_orderState; }
  bool closed() const { return m_closed; }
  const JMPayStatusPoll& poll() const { return m_poll; }
  const JMPayStatusPoll& balanceCheck() const { return m_check; }
  float discount() const { return m_discount; }
  const JMPayOrderContext& context() const { return m_context; }

  static bool isPayStyle(unsigned style);
  static const char* kPending;
  static const char* kServerError;
  static const char* kWaysMissing;
  static const char* kChecking;
  static const char* kUnpaid;
  static const char* kDebitHeld;
  static const char* kBalanceMoved;
  // Reads of the balances after a lost debit answer, one every 2 s: for as
  // long as a web payment's status is asked for, since a server that took
  // the debit late may show it only after a while, and a second debit
  // offered before it shows would be taken too.
  static constexpr int kBalanceReads = JMPayStatusPoll::kFirstCount;

private:
  // What the balances were read under: the account's moves when the read
  // was sent, and whether a debit was unsettled then.
  struct ReadGround {
    unsigned long moves = 0;
    bool steady = false;
  };
  ReadGround readGround() const;
  void loaded(const JMJson& reply, ReadGround ground);
  void takeBalances(const JMPayWays& read, ReadGround ground);
  bool mayDebit();
  void refreshBalances();
  void settleDebit(bool balancesKnown);
  bool noticeSaysPaid() const;
  void waysFailed(const std::string& message);
  void recomputeRealMoney();
  std::string discountParameter() const;
  BXPayOrder webOrder(JMOptText payType);
  void goToPayWithType(const std::string& type, const std::string& title);
  void goToGFWxPay();
  void goToAlipayAppPay();
  void goToPtbPay();
  void goToDebit(bool stars);
  std::function<void(const NotifyServer&)> openWebPay(bool isGFWXH5, std::string title);
  BXPayAPI::Message orderFailed();
  void orderRefused(const std::string& text);
  void debitRefused(const std::string& text, const std::string& code);
  // What a debit draws: its pay style, the amount in the balance's unit,
  // the balance before it and whose it is.
  struct Debit {
    unsigned style = 0;
    std::string amount;
    std::string before;
    std::string user;
  };
  BXPayAPI::MessageAndCode debitFailed();
  void debitLost();
  void checkBalances();
  void keepBalances(const JMPayWays& read);
  JMJson waysParams() const;
  std::string userName() const;
  void sendBalanceRead(std::function<void(bool paid)> answered);
  void sendStatusQuery(std::function<void(bool paid)> answered);
  void balanceRead(const JMJson& reply, const std::function<void(bool paid)>& answered);
  void debitConfirmed();
  void balanceCheckEnded();
  void pollEnded();
  // Keeps the closed pay centre alive while a poll or check runs.
  void holdWhileAway();
  struct Refusal {
    std::string text;
    std::string code;
  };
  void reopen(const std::string& toast, Refusal refusal);
  void payWithFree();
  void appPayResult(const std::string& text, const std::optional<JMPayError>& error);
  void showPending();
  void confirmed();
  void setPayEnabled(bool enabled);
  void startPaying();
  void showNoticeOfState(JMPayNoticeState state);
  void noticeTapped(const std::optional<JMPayError>& error, const std::string& status);
  void reportSuccess(const std::string& text);
  void reportFailure(const std::string& text, const std::string& code);
  void changed();

  Services m_services;
  JMPayOrderContext m_context;
  IPayCentreView* m_view = nullptr;
  JMPayStatusPoll m_poll;
  JMPayStatusPoll m_check;
  Debit m_debit;
  // Held from a debit's request until its outcome is known.
  JMAccountDebits::Hold m_debitHold;
  // The account's moves the shown balances were read at, when nothing
  // was unsettled then or since; a debit is judged against them only then.
  std::optional<unsigned long> m_steadyRead;
  // A read of the balances after the lost answer told the order unpaid.
  bool m_balanceTold = false;
  std::shared_ptr<JMPayCentre> m_away;
  JMPayWays m_ways;
  bool m_waysKnown = false;
  bool m_waysLoading = false;
  float m_discount = 1.0f;
  unsigned m_payStyle = 0;
  unsigned m_selected = 0;
  std::string m_couponsTitle;
  JMPayNoticeState m_notice;
  bool m_payEnabled = true;
  OrderState m_orderState = OrderState::Open;
  bool m_closed = false;
  bool m_reported = false;
  // The last refusal of this order, told if it closes unpaid.
  std::optional<Refusal> m_refusal;
  int m_inFlight = 0;
  // The order the running web or app payment created, and whose it is.
  std::string m_orderNumber;
  std::string m_orderUser;
};

} // namespace zelo
