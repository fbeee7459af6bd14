#include "JMPayCentre.h"

#include "JMHttpParams.h"
#include "JMLog.h"
#include "JMLooseRead.h"
#include "JMPayMoney.h"

#include <cstdio>

namespace zelo {

namespace {

std::string textOf(const JMJson& value) { return JMLooseRead::text(value).value_or(""); }

std::string formatted(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string coinsText(const std::string& amount) {
  return std::to_string(JMPayMoney::coins(amount).value_or(0));
}

JMPayError presetFailure() { return JMPayError{"支付失败", 1, JMJson::object()}; }

} // namespace

const char* JMPayCentre::kPending = "支付中...";
const char* JMPayCentre::kServerError = "服务器错误";
const char* JMPayCentre::kWaysMissing = "支付方式未加载，正在重新获取";
const char* JMPayCentre::kChecking = "正在确认支付结果";
const char* JMPayCentre::kUnpaid = "未扣款，请重新支付";
const char* JMPayCentre::kDebitHeld = JMAccountDebits::kHeldNotice;
const char* JMPayCentre::kBalanceMoved = "正在更新余额";

JMPayCentre::JMPayCentre(Services services, JMPayOrderContext context)
    : m_services(std::move(services)),
      m_context(std::move(context)),
      m_poll(m_services.repeat,
             [this](std::function<void(bool)> answered) { sendStatusQuery(std::move(answered)); },
             [this] { confirmed(); }, JMPayStatusPoll::kFirstCount, [this] { pollEnded(); }),
      m_check(m_services.repeat, [this](std::function<void(bool)> answered) { sendBalanceRead(std::move(answered)); },
              [this] { debitConfirmed(); }, kBalanceReads - 1, [this] { balanceCheckEnded(); }) {}

JMPayCentre::~JMPayCentre() = default;

bool JMPayCentre::isPayStyle(unsigned style) { return (style >= 1 && style <= 6) || style == 10; }

void JMPayCentre::changed() {
  if (m_view) m_view->payCentreChanged();
}

void JMPayCentre::setPayEnabled(bool enabled) {
  m_payEnabled = enabled;
  if (m_view) m_view->setPayEnabled(enabled && m_orderState != OrderState::Settled);
}

void JMPayCentre::startPaying() {
  m_orderState = OrderState::Paying;
  setPayEnabled(false);
}

// Once a result shows the order is done with: the notice's buttons close the
// pay centre, and nothing under it pays again.
void JMPayCentre::showNoticeOfState(JMPayNoticeState state) {
  m_orderState = OrderState::Settled;
  m_notice = std::move(state);
  setPayEnabled(false);
  if (m_view) m_view->showNotice();
}

std::string JMPayCentre::userName() const { return m_services.session.userName().value_or(""); }

std::string JMPayCentre::discountParameter() const { return formatted("%f", m_discount); }

void JMPayCentre::recomputeRealMoney() {
  m_context.realMoney =
      JMPayMoney::calculateMoney(m_context.couponMoney, discountParameter(), "*").value_or(m_context.order.money);
}

void JMPayCentre::load() {
  m_discount = 1.0f;
  recomputeRealMoney();
  changed();
  if (m_view) m_view->showProgress(true);
  m_waysLoading = true;
  auto self = shared_from_this();
  m_services.encoded.PostForObject(
      "pay/getPayWayios", waysParams(),
      [self, ground = readGround()](const JMJson& reply) { self->loaded(reply, ground); },
      [self] { self->waysFailed(kServerError); });
}

JMPayCentre::ReadGround JMPayCentre::readGround() const {
  return ReadGround{m_services.debits.moves(userName()), !m_services.debits.unsettled(userName())};
}

// Balances read while a debit of the account was unsettled, or with one
// sent or settled since, may or may not show it: no debit is judged
// against them.
void JMPayCentre::takeBalances(const JMPayWays& read, ReadGround ground) {
  m_ways.balances = read.balances;
  ReadGround now = readGround();
  bool steady = ground.steady && now.steady && ground.moves == now.moves;
  m_steadyRead = steady ? std::optional<unsigned long>(now.moves) : std::nullopt;
}

JMJson JMPayCentre::waysParams() const {
  JMJson params = JMJson::object();
  JMHttpParams::setObjectForOPField(params, "zz", m_services.session.userName());
  JMHttpParams::setObjectForOPField(params, "z", m_services.session.appID());
  JMHttpParams::setObjectForOPField(params, "b", m_services.session.gameID());
  JMHttpParams::setObjectForOPField(params, "bb", m_services.session.chanelid());
  params["os"] = "ios";
  return params;
}

// Without the server's ways the discount is unknown: an order placed now
// would ask the full price the screen never offered, so paying waits for a
// ways reply (立即支付 asks again).
void JMPayCentre::waysFailed(const std::string& message) {
  m_waysLoading = false;
  if (m_closed) return;
  if (m_view) {
    m_view->showProgress(false);
    m_view->showToast(message.empty() ? kServerError : message);
  }
}

void JMPayCentre::loaded(const JMJson& reply, ReadGround ground) {
  if (m_closed) return;
  JMPayWays ways = JMPayWays::fromReply(reply);
  if (!ways.accepted) return waysFailed(ways.message);
  m_waysLoading = false;
  if (m_view) m_view->showProgress(false);
  m_ways = std::move(ways);
  takeBalances(m_ways, ground);
  m_waysKnown = true;
  m_discount = m_ways.discount;
  recomputeRealMoney();
  changed();
  setPayStyle(m_ways.firstSelected);
}

bool JMPayCentre::rowShown(unsigned style) const { return !m_waysKnown || m_ways.shown.count(style) != 0; }

void JMPayCentre::setPayStyle(unsigned style) {
  m_payStyle = style;
  if (!isPayStyle(style) || style == m_selected) return;
  static const char* const kLog[] = {"", "微信H5", "支付宝H5", "平台币", "代金券支付", "支付宝APP", "官方微信H5"};
  JM_LOG_INFO("%s", style == JMPayWays::kStars ? "星币支付" : kLog[style]);
  m_selected = style;
  changed();
}

std::string JMPayCentre::productNameText() const { return m_context.order.productName; }

std::string JMPayCentre::moneyText() const { return m_context.order.money + "元"; }

std::string JMPayCentre::realMoneyText() const {
  if (m_selected == JMPayWays::kPtb) return coinsText(m_context.realMoney) + "平台币";
  if (m_selected == JMPayWays::kDjq || m_selected == JMPayWays::kStars) return m_context.couponMoney + "元";
  return m_context.realMoney + "元";
}

std::string JMPayCentre::discountText() const {
  if (!m_waysKnown || m_selected == JMPayWays::kDjq || m_selected == JMPayWays::kStars) return "";
  return JMPayWays::discountText(m_discount);
}

void JMPayCentre::goToCoupons() {
  if (m_view) m_view->presentCoupons(m_context.order.money);
}

void JMPayCentre::chooseCoupon(const JMJson& cid, const JMJson& payMoney, const JMJson& couponMoney) {
  std::optional<std::string> less = JMPayMoney::calculateMoney(m_context.order.money, textOf(couponMoney), "-");
  if (!less) {
    JM_LOG_ERROR("JMPayCentre::chooseCoupon coupon amount is no number: %s", textOf(couponMoney).c_str());
    return;
  }
  m_context.couponId = textOf(cid);
  m_couponsTitle = "满" + textOf(payMoney) + "减" + textOf(couponMoney);
  m_context.couponMoney = JMPayMoney::clampedAtZero(*less);
  recomputeRealMoney();
  m_context.realMoney = JMPayMoney::clampedAtZero(m_context.realMoney);
  changed();
}

void JMPayCentre::doPay() {
  if (!m_payEnabled || m_closed) return;
  if (m_orderState == OrderState::InDoubt) return checkBalances();
  if (m_orderState != OrderState::Open) return;
  if (!m_waysKnown) {
    if (m_waysLoading) return;
    if (m_view) m_view->showToast(kWaysMissing);
    return load();
  }
  switch (m_payStyle) {
    case JMPayWays::kWxH5: return goToPayWithType("wx", "微信支付");
    case JMPayWays::kAlipayH5: return goToPayWithType("zfb", "支付宝支付");
    case JMPayWays::kPtb: return mayDebit() ? goToPtbPay() : void();
    case JMPayWays::kDjq: return mayDebit() ? goToDebit(false) : void();
    case JMPayWays::kAlipayApp: return goToAlipayAppPay();
    case JMPayWays::kGFWxH5: return goToGFWxPay();
    case JMPayWays::kStars: return mayDebit() ? goToDebit(true) : void();
    default: return;
  }
}

// A debit goes out only when no other debit of the account is unsettled
// (the new order waits: the player pays again once the other is settled)
// and against balances read since the last one settled, so that a lost
// answer can be judged by the balance alone: older ones are read again
// first, and the payment goes on once they came.
bool JMPayCentre::mayDebit() {
  JMAccountDebits& debits = m_services.debits;
  std::string user = userName();
  if (debits.unsettled(user)) {
    if (m_view) m_view->showToast(kDebitHeld);
    return false;
  }
  if (m_steadyRead != debits.moves(user)) {
    if (m_view) m_view->showToast(kBalanceMoved);
    refreshBalances();
    return false;
  }
  m_debitHold = debits.hold(user);
  return m_debitHold != nullptr;
}

void JMPayCentre::refreshBalances() {
  setPayEnabled(false);
  auto self = shared_from_this();
  m_services.encoded.PostForObject(
      "pay/getPayWayios", waysParams(),
      [self, ground = readGround()](const JMJson& reply) {
        if (self->m_closed) return;
        self->setPayEnabled(true);
        JMPayWays read = JMPayWays::fromReply(reply);
        if (!read.accepted) return;
        self->takeBalances(read, ground);
        self->changed();
        if (self->m_steadyRead) self->doPay();
      },
      [self] {
        if (self->m_closed) return;
        self->setPayEnabled(true);
        if (self->m_view) self->m_view->showToast(kServerError);
      });
}

// With a refusal, or a balance read unchanged, nothing was taken and the
// balances held are still the account's.
void JMPayCentre::settleDebit(bool balancesKnown) {
  if (!m_debitHold) return;
  m_debitHold.reset();
  if (balancesKnown) m_steadyRead = m_services.debits.moves(m_debit.user);
}

BXPayOrder JMPayCentre::webOrder(JMOptText payType) {
  m_orderNumber = m_services.orderNumber();
  m_orderUser = userName();
  return m_context.request(m_context.realMoney, m_orderNumber, formatted("%.2f", m_discount), std::move(payType));
}

// The pay page of a placed web order, or the cancellation when the player
// closed the pay centre meanwhile.
std::function<void(const NotifyServer&)> JMPayCentre::openWebPay(bool isGFWXH5, std::string title) {
  auto self = shared_from_this();
  return [self, isGFWXH5, title](const NotifyServer& notify) {
    --self->m_inFlight;
    if (self->m_closed) return self->reportFailure("取消充值", "1");
    if (self->m_view) self->m_view->pushWebPay(textOf(notify.url), isGFWXH5, title);
  };
}

BXPayAPI::Message JMPayCentre::orderFailed() {
  auto self = shared_from_this();
  return [self](const JMJson& message) {
    --self->m_inFlight;
    self->orderRefused(textOf(message));
  };
}

void JMPayCentre::goToPayWithType(const std::string& type, const std::string& title) {
  startPaying();
  ++m_inFlight;
  m_services.pay.doH5PayWithMoney(webOrder(type), openWebPay(false, title), orderFailed());
}

void JMPayCentre::goToGFWxPay() {
  startPaying();
  ++m_inFlight;
  m_services.pay.doWxPayWithMoney(webOrder(std::nullopt), m_ways.isWxpayTwo ? "Wxh5other/h5pay" : "wxh5/h5pay",
                                  openWebPay(true, "微信支付"), orderFailed());
}

void JMPayCentre::orderRefused(const std::string& text) {
  if (m_closed) return reportFailure("取消充值", "1");
  if (text == "11") return payWithFree();
  reopen(text, {"无法通知服务器", "3"});
}

// The order stays open for another try: the game hears of the refusal only
// if the pay centre then closes without a payment, so a later payment of
// the same order is what it hears.
void JMPayCentre::reopen(const std::string& toast, Refusal refusal) {
  settleDebit(true);
  m_orderState = OrderState::Open;
  m_refusal = std::move(refusal);
  setPayEnabled(true);
  if (m_view) m_view->showToast(toast);
}

void JMPayCentre::webPayReturned() {
  if (m_closed) return;
  setPayEnabled(true);
  if (m_view) m_view->popWebPay();
  showPending();
}

void JMPayCentre::showPending() {
  showNoticeOfState(JMPayNoticeState{presetFailure(), "支付失败", kPending});
  m_poll.loadTimer();
}

void JMPayCentre::confirmed() {
  std::shared_ptr<JMPayCentre> away = std::move(m_away);
  if (m_closed) return reportSuccess("支付成功");
  showNoticeOfState(JMPayNoticeState{std::nullopt, "支付成功", "支付成功"});
}

void JMPayCentre::goToAlipayAppPay() {
  startPaying();
  ++m_inFlight;
  auto self = shared_from_this();
  m_services.pay.doAlipayAppPayWithMoney(
      webOrder(std::nullopt), m_ways.isAlipayTwo ? "Alipayappother/apppayios" : "Alipayapp/apppayios",
      [self](const AlipayInfo& info) {
        --self->m_inFlight;
        if (self->m_closed) return self->reportFailure("取消充值", "1");
        BXPayPlug& plug = self->m_services.plug;
        plug.alipayInfo = info;
        plug.payWay = BXPayPlug::kAlipayApp;
        std::weak_ptr<JMPayCentre> weak = self;
        plug.doPay(
            [weak](unsigned, const std::string& text, const std::optional<JMPayError>& error) {
              if (auto centre = weak.lock()) centre->appPayResult(text, error);
            },
            self->m_services.session.gameID().value_or(""));
      },
      orderFailed());
}

void JMPayCentre::appPayResult(const std::string& text, const std::optional<JMPayError>& error) {
  if (m_closed) return;
  // The app's word is not the server's: a reported payment waits for the
  // poll like a web payment.
  if (!error) return showPending();
  showNoticeOfState(JMPayNoticeState{error, text, text});
}

void JMPayCentre::goToPtbPay() {
  startPaying();
  ++m_inFlight;
  BXPayOrder order = m_context.request(coinsText(m_context.realMoney), m_services.orderNumber(),
                                      formatted("%.2f", m_discount), std::nullopt);
  order.money = coinsText(m_context.order.money);
  m_debit = Debit{JMPayWays::kPtb, order.realMoney.value_or(""), m_ways.balances.ptbBalance, userName()};
  auto self = shared_from_this();
  m_services.pay.doPtbPayWithMoney(
      order,
      [self](const PtbPay& paid) {
        --self->m_inFlight;
        self->reportSuccess(textOf(paid.mesage));
        self->popAction();
      },
      debitFailed());
}

void JMPayCentre::goToDebit(bool stars) {
  startPaying();
  ++m_inFlight;
  BXPayOrder order = m_context.request(m_context.couponMoney, std::nullopt, std::nullopt, std::nullopt);
  unsigned style = stars ? JMPayWays::kStars : JMPayWays::kDjq;
  m_debit = Debit{style, m_context.couponMoney, m_ways.balanceOf(style), userName()};
  auto self = shared_from_this();
  auto paid = [self](const DiscountPayWay& debit) {
    --self->m_inFlight;
    self->reportSuccess(textOf(debit.mesage));
    self->popAction();
  };
  auto refused = debitFailed();
  if (stars) return m_services.pay.doStarsPayWithMoney(order, paid, refused);
  m_services.pay.doDjqPayWithMoney(order, paid, refused);
}

void JMPayCentre::debitRefused(const std::string& text, const std::string& code) {
  if (m_closed) return reportFailure(text, code);
  reopen(text, {text, code});
}

// A transport failure is no refusal: the server may have taken the debit
// and only its answer was lost.
BXPayAPI::MessageAndCode JMPayCentre::debitFailed() {
  auto self = shared_from_this();
  return [self](const JMJson& message, const JMJson& code) {
    --self->m_inFlight;
    if (textOf(message) == kServerError && textOf(code) == "501") return self->debitLost();
    self->debitRefused(textOf(message), textOf(code));
  };
}

void JMPayCentre::debitLost() {
  m_orderState = OrderState::InDoubt;
  m_refusal = Refusal{kServerError, "501"};
  m_balanceTold = false;
  if (!m_closed) setPayEnabled(false);
  if (m_view) m_view->showToast(kServerError);
  m_check.loadTimer();
  holdWhileAway();
}

void JMPayCentre::checkBalances() {
  if (m_check.running()) return;
  if (m_view) m_view->showToast(kChecking);
  setPayEnabled(false);
  m_check.loadTimer();
}

// The order's state is asked for only under the account that placed it:
// after a logout or a switch of account nothing is sent.
void JMPayCentre::sendStatusQuery(std::function<void(bool paid)> answered) {
  if (m_orderUser.empty() || userName() != m_orderUser) return answered(false);
  JMPayStatusQuery::send(m_services.encoded, m_services.session, m_orderNumber, std::move(answered));
}

// Only the balances of the account the debit drew on tell: after a logout
// or a switch of account nothing is read.
void JMPayCentre::sendBalanceRead(std::function<void(bool paid)> answered) {
  if (m_debit.user.empty() || userName() != m_debit.user) return answered(false);
  auto self = shared_from_this();
  m_services.encoded.PostForObject(
      "pay/getPayWayios", waysParams(),
      [self, answered](const JMJson& reply) { self->balanceRead(reply, answered); },
      [answered] { answered(false); });
}

// Paid when the balance the debit draws on fell by exactly its amount:
// nothing else this program does moves it meanwhile. The same balance is
// no payment yet; any other move was made elsewhere (another device on
// the account) and tells nothing of this debit.
void JMPayCentre::balanceRead(const JMJson& reply, const std::function<void(bool paid)>& answered) {
  JMPayWays ways = JMPayWays::fromReply(reply);
  const std::string& after = ways.balanceOf(m_debit.style);
  std::optional<std::string> fell = JMPayMoney::calculateMoney(m_debit.before, after, "-");
  std::optional<std::string> beyond = fell ? JMPayMoney::calculateMoney(*fell, m_debit.amount, "-") : std::nullopt;
  std::optional<std::string> positive = JMPayMoney::calculateMoney("0", m_debit.amount, "-");
  bool amountKnown = positive && positive->front() == '-';
  if (!ways.accepted || !beyond || !amountKnown) return answered(false);
  if (*beyond == "0") return answered(true);
  m_balanceTold = *fell == "0";
  if (m_balanceTold) keepBalances(ways);
  answered(false);
}

// The balances read are the ground of the next debit's check.
void JMPayCentre::keepBalances(const JMPayWays& read) {
  m_ways.balances = read.balances;
  if (!m_closed) changed();
}

void JMPayCentre::debitConfirmed() {
  std::shared_ptr<JMPayCentre> away = std::move(m_away);
  m_orderState = OrderState::Settled;
  reportSuccess("支付成功");
  popAction();
}

// Unpaid by the balances: the order is open again. Never read: it stays in
// doubt, and 立即支付 reads again.
void JMPayCentre::balanceCheckEnded() {
  std::shared_ptr<JMPayCentre> away = std::move(m_away);
  if (m_orderState != OrderState::InDoubt) return;
  if (m_closed) return reportFailure(kServerError, "501");
  if (m_balanceTold) return reopen(kUnpaid, {kServerError, "501"});
  setPayEnabled(true);
}

// The web payment's poll gave up: a pay centre already closed tells its
// failure now.
void JMPayCentre::pollEnded() {
  std::shared_ptr<JMPayCentre> away = std::move(m_away);
  if (m_closed) reportFailure(m_notice.payStatus.empty() ? "支付失败" : m_notice.payStatus, "1");
}

void JMPayCentre::holdWhileAway() {
  if (m_closed && (m_poll.running() || m_check.running())) m_away = shared_from_this();
}

void JMPayCentre::payWithFree() { showNoticeOfState(JMPayNoticeState{std::nullopt, "支付成功", "支付成功"}); }

// The notice shows what the centre holds: its buttons close as every
// other door does.
void JMPayCentre::noticeTapped(const std::optional<JMPayError>&, const std::string&) {
  if (m_view) m_view->hideNotice();
  backButton();
}

void JMPayCentre::noticeGoToGame(const std::optional<JMPayError>& error, const std::string& status) {
  noticeTapped(error, status);
}

void JMPayCentre::noticeGoToApply(const std::optional<JMPayError>& error, const std::string& status) {
  IPayCentreView* view = m_view;
  noticeTapped(error, status);
  if (view) view->openAddress(m_services.session.iosWapBoxUrl.value_or(""));
}

// The order's last outcome, whatever closes the screen: a notice of a
// confirmed or free order is a payment; a failure shown while the status
// poll still runs is told when the poll ends, unless it confirms the
// payment first.
void JMPayCentre::backButton() {
  bool waiting = m_inFlight > 0 || m_poll.running() || m_check.running();
  popAction();
  if (noticeSaysPaid()) return reportSuccess(m_notice.payStatus);
  // A request still under way reports its own outcome when it answers.
  if (waiting) return;
  if (m_orderState == OrderState::Settled) return reportFailure(m_notice.payStatus, "1");
  if (m_refusal) return reportFailure(m_refusal->text, m_refusal->code);
  reportFailure("取消充值", "1");
}

bool JMPayCentre::noticeSaysPaid() const {
  return m_orderState == OrderState::Settled && !m_notice.payStatus.empty() && !m_notice.payError;
}

void JMPayCentre::popAction() {
  if (m_closed) return;
  m_closed = true;
  holdWhileAway();
  IPayCentreView* view = m_view;
  m_view = nullptr;
  if (view) {
    view->showProgress(false);
    // The helper button belongs to a logged-in player.
    if (!m_services.session.isHideSuspend && m_services.session.loggedIn()) view->setHelperButtonShown(true);
  }
  m_context.clearAmounts();
  if (view) view->close();
}

void JMPayCentre::reportSuccess(const std::string& text) {
  settleDebit(false);
  if (m_reported) return;
  m_reported = true;
  if (m_context.success) m_context.success(text, m_context.order.money);
}

void JMPayCentre::reportFailure(const std::string& text, const std::string& code) {
  settleDebit(false);
  if (m_reported) return;
  m_reported = true;
  if (m_context.failure) m_context.failure(text, code, m_context.order.money);
}

} // namespace zelo
