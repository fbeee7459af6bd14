#include "JMPayAppStandIn.h"

#include "JMLog.h"

#include <cctype>

namespace zelo {

namespace {

std::string escaped(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// Exactly the texts the JSON writer accepts.
bool isUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

} // namespace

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
  return scheme + "://safepay/?resultStatus=" + escaped(status) + "&memo=" + escaped(memoOf(status));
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

bool JMPayAppStandIn::processOrderWithPaymentResult(const std::string& url,
                                                    const std::function<void(const Result&)>& done) {
  size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return false;
  size_t hostStart = schemeEnd + 3;
  size_t hostEnd = url.find_first_of("/?", hostStart);
  if (url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart) != "safepay")
    return false;
  Result result = Result::object();
  size_t query = url.find('?', hostStart);
  if (query != std::string::npos) {
    std::string rest = url.substr(query + 1);
    size_t at = 0;
    while (at <= rest.size()) {
      size_t end = rest.find('&', at);
      std::string pair = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
      size_t eq = pair.find('=');
      std::string key = unescaped(pair.substr(0, eq));
      std::string value = eq == std::string::npos ? std::string() : unescaped(pair.substr(eq + 1));
      // Only the stand-in should open this address, but any program can:
      // a pair that is no UTF-8 text is dropped.
      if (!key.empty() && isUtf8(key) && isUtf8(value)) result[key] = value;
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  if (done) done(result);
  return true;
}

} // namespace zelo
