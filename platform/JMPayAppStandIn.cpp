#include "JMPayAppStandIn.h"

#include "JMLog.h"
#include "JMUrlCoding.h"

namespace zelo {

JMPayAppStandIn& JMPayAppStandIn::shared() {
  static JMPayAppStandIn standIn;
  return standIn;
}

std::string JMPayAppStandIn::memoOf(const std::string& status) {
  if (status == "9000") return "支付成功";
  if (status == "6001") return "用户中途取消";
  return "支付未完成";
}

std::string JMPayAppStandIn::returnAddress(const std::string& scheme, const std::string& status) {
  return scheme + "://safepay/?resultStatus=" + urlEncode(status) + "&memo=" + urlEncode(memoOf(status));
}

void JMPayAppStandIn::payOrder(const std::string& orderText, const std::string& scheme,
                               std::function<void(const Result&)>) {
  m_orders.push_back(orderText);
  JM_LOG_INFO("JMPayAppStandIn::payOrder order of %zu bytes for %s", orderText.size(), scheme.c_str());
  if (m_scripted || !m_asker) {
    std::string status = m_scripted.value_or("6001");
    auto reply = [this, scheme, status] { answer(scheme, status); };
    if (m_post) return m_post(reply);
    return reply();
  }
  m_asker(orderText, [this, scheme](std::string status) { answer(scheme, status); });
}

void JMPayAppStandIn::answer(const std::string& scheme, const std::string& status) {
  if (!m_opener) {
    JM_LOG_ERROR("JMPayAppStandIn::answer no application to return to");
    return;
  }
  m_opener(returnAddress(scheme, status));
}

} // namespace zelo
