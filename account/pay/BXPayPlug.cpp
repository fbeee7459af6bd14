/*
 * Passes a signed order to the installed package and later translates the provider's status into a
 * text and an error. alipayInfo and payWay must be set before doPay, which stores the callback
 * that setAlipayResultDic reports to.
 */
#include "BXPayPlug.h"

#include "JMLog.h"
#include "JMLooseRead.h"

namespace zelo {

BXPayPlug& BXPayPlug::sharedInstance() {
  static BXPayPlug plug;
  return plug;
}

std::string BXPayPlug::returnScheme(const std::string& gameID) { return "BexoraAliPayScheme" + gameID; }

void BXPayPlug::doPay(Result block, const std::string& gameID) {
  // Stored before any check, so it replaces an earlier order's callback even when nothing is
  // handed over.
  m_block = std::move(block);
  if (payWay != kAlipayApp) return;
  if (!m_package) {
    JM_LOG_ERROR("BXPayPlug::doPay no payment app package");
    return;
  }
  std::string orderText = JMLooseRead::text(alipayInfo.signStr).value_or("");
  // The completion only logs; the callback is reached through setAlipayResultDic alone.
  m_package(orderText, returnScheme(gameID),
            [](const JMJson& result) { JM_LOG_INFO("回调 = %s", result.dump().c_str()); });
}

void BXPayPlug::processOrderWithPaymentResult(const std::string& url,
                                              const std::function<void(const JMJson&)>& callback) {
  if (!m_resultReader) {
    JM_LOG_ERROR("BXPayPlug::processOrderWithPaymentResult no payment app package to read the return address");
    return;
  }
  m_resultReader(url, callback);
}

void BXPayPlug::setAlipayResultDic(const JMJson& result) {
  alipayResultDic = result;
  if (!m_block) return;
  std::string status = JMLooseRead::fieldText(result, "resultStatus");
  JMJson userInfo = JMJson::object();
  if (auto memo = JMLooseRead::text(JMLooseRead::field(result, "memo"))) userInfo["ErrorInfo"] = *memo;
  // The callback stays stored after reporting, so a second result would run it again.
  if (status == "9000") return m_block(payWay, "充值成功", std::nullopt);
  if (status == "6001") return m_block(payWay, "取消充值", JMPayError{"支付失败,用户取消支付", 6001, userInfo});
  m_block(payWay, "充值失败", JMPayError{"支付失败", JMLooseRead::integer(JMLooseRead::field(result, "resultStatus")), userInfo});
}

} // namespace zelo
