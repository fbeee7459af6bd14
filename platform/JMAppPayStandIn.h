#pragma once
// Stands in for the payment provider's app-pay package, which Linux does not
// have: it reads the result a payment app's return address carries in its
// query ("resultStatus=9000&memo=...&result=...", percent-escaped) and hands
// it to the callback as a dictionary of texts.
//
// Thread: main.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace zelo {

class JMAppPayStandIn {
public:
  using Json = nlohmann::ordered_json;
  static void processOrderWithPaymentResult(const std::string& url, const std::function<void(const Json&)>& callback);
  static Json resultOf(const std::string& url);
};

} // namespace zelo
