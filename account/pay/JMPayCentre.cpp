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

JMPayCentre::JMPayCentre(Services services, JMPayOrderContext context)
    : m_services(std::move(services)),
      m_context(std::move(context)),
      m_poll(m_services.repeat,
             [this](std::function<void(bool)> answered) {
               JMPayStatusQuery::send(m_services.encoded, m_services.session, m_orderNumber, std::move(answered));
             },
             [this] { confirmed(); }) {}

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
  JMJson params = JMJson::object();
  JMHttpParams::setObjectForOPField(params, "zz", m_services.session.userName());
  JMHttpParams::setObjectForOPField(params, "z", m_services.session.appID());
  JMHttpParams::setObjectForOPField(params, "b", m_services.session.gameID());
  JMHttpParams::setObjectForOPField(params, "bb", m_services.session.chanelid());
  params["os"] = "ios";
  m_waysLoading = true;
  auto self = shared_from_this();
  m_services.encoded.PostForObject(
      "pay/getPayWayios", params, [self](const JMJson& reply) { self->loaded(reply); },
      [self] { self->waysFailed(kServerError); });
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

void JMPayCentre::loaded(const JMJson& reply) {
  if (m_closed) return;
  JMPayWays ways = JMPayWays::fromReply(reply);
  if (!ways.accepted) return waysFailed(ways.message);
  m_waysLoading = false;
  if (m_view) m_view->showProgress(false);
  m_ways = std::move(ways);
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
  if (!m_payEnabled || m_closed || m_orderState != OrderState::Open) return;
  if (!m_waysKnown) {
    if (m_waysLoading) return;
    if (m_view) m_view->showToast(kWaysMissing);
    return load();
  }
  switch (m_payStyle) {
    case JMPayWays::kWxH5: return goToPayWithType("wx", "微信支付");
    case JMPayWays::kAlipayH5: return goToPayWithType("zfb", "支付宝支付");
    case JMPayWays::kPtb: return goToPtbPay();
    case JMPayWays::kDjq: return goToDebit(false);
    case JMPayWays::kAlipayApp: return goToAlipayAppPay();
    case JMPayWays::kGFWxH5: return goToGFWxPay();
    case JMPayWays::kStars: return goToDebit(true);
    default: return;
  }
}

BXPayOrder JMPayCentre::webOrder(JMOptText payType) {
  m_orderNumber = m_services.orderNumber();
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
  if (m_closed) return;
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
  auto self = shared_from_this();
  m_services.pay.doPtbPayWithMoney(
      order,
      [self](const PtbPay& paid) {
        --self->m_inFlight;
        self->reportSuccess(textOf(paid.mesage));
        self->popAction();
      },
      [self](const JMJson& message, const JMJson& code) {
        --self->m_inFlight;
        self->debitRefused(textOf(message), textOf(code));
      });
}

void JMPayCentre::goToDebit(bool stars) {
  startPaying();
  ++m_inFlight;
  BXPayOrder order = m_context.request(m_context.couponMoney, std::nullopt, std::nullopt, std::nullopt);
  auto self = shared_from_this();
  auto paid = [self](const DiscountPayWay& debit) {
    --self->m_inFlight;
    self->reportSuccess(textOf(debit.mesage));
    self->popAction();
  };
  auto refused = [self](const JMJson& message, const JMJson& code) {
    --self->m_inFlight;
    self->debitRefused(textOf(message), textOf(code));
  };
  if (stars) return m_services.pay.doStarsPayWithMoney(order, paid, refused);
  m_services.pay.doDjqPayWithMoney(order, paid, refused);
}

void JMPayCentre::debitRefused(const std::string& text, const std::string& code) {
  if (m_closed) return reportFailure(text, code);
  reopen(text, {text, code});
}

void JMPayCentre::payWithFree() { showNoticeOfState(JMPayNoticeState{std::nullopt, "支付成功", "支付成功"}); }

void JMPayCentre::noticeTapped(const std::optional<JMPayError>& error, const std::string& status) {
  if (m_view) m_view->hideNotice();
  popAction();
  if (error) return reportFailure(status, "1");
  reportSuccess(status);
}

void JMPayCentre::noticeGoToGame(const std::optional<JMPayError>& error, const std::string& status) {
  noticeTapped(error, status);
}

void JMPayCentre::noticeGoToApply(const std::optional<JMPayError>& error, const std::string& status) {
  IPayCentreView* view = m_view;
  noticeTapped(error, status);
  if (view) view->openAddress(m_services.session.iosWapBoxUrl.value_or(""));
}

void JMPayCentre::backButton() {
  bool waiting = m_inFlight > 0;
  popAction();
  // A request still under way reports its own outcome when it answers.
  if (waiting) return;
  if (m_refusal) return reportFailure(m_refusal->text, m_refusal->code);
  reportFailure("取消充值", "1");
}

void JMPayCentre::popAction() {
  if (m_closed) return;
  m_closed = true;
  m_poll.pause();
  IPayCentreView* view = m_view;
  m_view = nullptr;
  if (view) {
    view->showProgress(false);
    if (!m_services.session.isHideSuspend) view->setHelperButtonShown(true);
  }
  m_context.clearAmounts();
  if (view) view->close();
}

void JMPayCentre::reportSuccess(const std::string& text) {
  if (m_reported) return;
  m_reported = true;
  if (m_context.success) m_context.success(text, m_context.order.money);
}

void JMPayCentre::reportFailure(const std::string& text, const std::string& code) {
  if (m_reported) return;
  m_reported = true;
  if (m_context.failure) m_context.failure(text, code, m_context.order.money);
}

} // namespace zelo
