/*
 * Parses the query of a return address into decoded name and text pairs, and hands them to the
 * callback before the call returns.
 */
#include "JMAppPayStandIn.h"

#include "JMUrlCoding.h"

namespace zelo {

JMAppPayStandIn::Json JMAppPayStandIn::resultOf(const std::string& url) {
  Json result = Json::object();
  size_t query = url.find('?');
  if (query == std::string::npos) return result;
  std::string text = url.substr(query + 1, url.find('#') == std::string::npos ? std::string::npos
                                                                               : url.find('#') - query - 1);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = std::min(text.find('&', at), text.size());
    std::string field = text.substr(at, end - at);
    size_t eq = field.find('=');
    // The split comes before decoding, so an escaped & or = stays inside its value. Only the first
    // = divides: "result=a=b" gives "a=b". A repeated name keeps its last value.
    if (eq != std::string::npos && eq > 0) result[urlDecode(field.substr(0, eq))] = urlDecode(field.substr(eq + 1));
    at = end + 1;
  }
  return result;
}

void JMAppPayStandIn::processOrderWithPaymentResult(const std::string& url,
                                                    const std::function<void(const Json&)>& callback) {
  if (callback) callback(resultOf(url));
}

} // namespace zelo
