#pragma once
// Why a payment is not confirmed: a domain text, a code and the provider's
// details under "ErrorInfo".
#include "JMAccountJson.h"

#include <string>

namespace zelo {

struct JMPayError {
  std::string domain;
  long long code = 0;
  JMJson userInfo = JMJson::object();
};

} // namespace zelo
