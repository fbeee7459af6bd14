/*
 * Runs a coin top-up from the chosen amount to the refreshed balance. doPay settles the amount,
 * takes the account's hold and orders through Alipay or WeChat; the app's success text or the
 * return from the web page leads to paySuccess, which drops the hold and fetches the balance.
 * m_priceIndex tells which amount counts: set means a fixed price, empty means the typed text. The
 * view may be detached at any time, so each use tests m_view.
 */
#include "JMPtbTopUp.h"

#include "JMLooseRead.h"
#include "JMPayMoney.h"

#include <cstdio>
#include <cstdlib>

namespace zelo {

JMPtbTopUp::JMPtbTopUp(Services services, std::string balance)
    : m_services(std::move(services)), m_balance(std::move(balance)) {}

void JMPtbTopUp::selectPrice(size_t index) {
  if (index >= kPrices.size()) return;
  // Runs even when the same price is chosen again, so the field is emptied either way.
  if (m_view) m_view->clearAmountField();
  if (m_priceIndex == index) return;
  m_priceIndex = index;
  m_money = kPrices[index];
  if (m_view) m_view->topUpChanged();
}

void JMPtbTopUp::beginTyping() {
  // m_money keeps its last value here; doPay replaces it once the typed text has passed its check.
  m_priceIndex.reset();
  if (m_view) m_view->topUpChanged();
}

void JMPtbTopUp::selectWay(bool alipay) {
  if (alipay == m_alipay) return;
  m_alipay = alipay;
  if (m_view) m_view->topUpChanged();
}

void JMPtbTopUp::doPay(const std::string& fieldText) {
  if (m_priceIndex) {
    m_money = kPrices[*m_priceIndex];
  } else {
    // One decimal number only: "1.2.3" would otherwise pay 1.2.
    if (!JMPayMoney::isDecimal(fieldText) || fieldText[0] == '-') {
      if (m_view) m_view->showToast("请输入有效金额");
      return;
    }
    char text[64];
    // One decimal place is sent, so a typed "6" becomes "6.0".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(std::strtof(fieldText.c_str(), nullptr)));
    m_money = text;
  }
  // Taken after the amount check, so invalid input never leaves a hold behind.
  if (!holdBalance()) return;
  if (m_view) m_view->showProgress(true);
  // Keeps the top-up and its hold alive until the order is answered, even if the opener lets go.
  // It needs an object owned by a shared_ptr; otherwise shared_from_this throws.
  auto self = shared_from_this();
  auto refused = [self](const JMJson& message) {
    self->m_hold.reset();
    if (!self->m_view) return;
    self->m_view->showProgress(false);
    self->m_view->showToast(JMLooseRead::text(message).value_or(""));
  };
  if (m_alipay) {
    m_services.pay.doBuyPtbByAlipayWithMoney(
        m_money,
        [self](const AlipayInfo& info) {
          if (self->m_view) self->m_view->showProgress(false);
          BXPayPlug& plug = self->m_services.plug;
          plug.payWay = BXPayPlug::kAlipayApp;
          plug.alipayInfo = info;
          // Weak from here on: the plug's stored callback must not keep a closed top-up, and with
          // it the hold, alive.
          std::weak_ptr<JMPtbTopUp> weak = self;
          plug.doPay(
              [weak](unsigned, const std::string& text, const std::optional<JMPayError>&) {
                if (auto topUp = weak.lock()) topUp->appPayResult(text);
              },
              self->m_services.session.gameID().value_or(""));
        },
        refused);
    return;
  }
  m_services.pay.doBuyPtbByWxWithMoney(
      m_money,
      [self](const NotifyServer& notify) {
        if (!self->m_view) return;
        self->m_view->showProgress(false);
        self->m_view->pushWebPay(JMLooseRead::text(notify.url).value_or(""), "微信支付");
      },
      refused);
}

// A cancelled app payment keeps the hold: the app may still be paid later.
bool JMPtbTopUp::holdBalance() {
  // A hold left from a cancelled payment is reused; asking again would run into this top-up's own
  // hold.
  if (!m_hold) m_hold = m_services.debits.hold(m_services.session.userName().value_or(""));
  if (!m_hold && m_view) m_view->showToast(JMAccountDebits::kHeldNotice);
  return m_hold != nullptr;
}

void JMPtbTopUp::appPayResult(const std::string& text) {
  if (m_view) m_view->showToast(text);
  // The result is recognised by its text alone, so this literal must match the plug's wording
  // exactly.
  if (text == "充值成功") paySuccess();
}

void JMPtbTopUp::webPayReturned() {
  if (m_view) m_view->popWebPay();
  paySuccess();
}

void JMPtbTopUp::paySuccess() {
  m_hold.reset();
  std::weak_ptr<JMPtbTopUp> weak = weak_from_this();
  // The check runs on a later turn of the queue, by which time the top-up may be gone; hence the
  // weak pointer.
  m_services.post([weak] {
    if (auto topUp = weak.lock()) topUp->doCheckPtb();
  });
}

void JMPtbTopUp::doCheckPtb() {
  JMJson params = JMJson::object();
  params["z"] = m_services.session.appID().value_or("");
  params["b"] = m_services.session.userName().value_or("");
  std::weak_ptr<JMPtbTopUp> weak = weak_from_this();
  m_services.encoded.PostForObject(
      "Ttbpay/getTTB", params,
      [weak](const JMJson& reply) {
        auto topUp = weak.lock();
        // A reply without 1 under "z" leaves the old balance standing, as a failed request does.
        if (!topUp || JMLooseRead::integer(JMLooseRead::field(reply, "z")) != 1) return;
        topUp->m_balance = JMLooseRead::fieldText(reply, "b");
        if (topUp->m_view) topUp->m_view->topUpChanged();
        if (topUp->doRefreshBlock) topUp->doRefreshBlock(topUp->m_balance);
      },
      [] {});
}

} // namespace zelo
