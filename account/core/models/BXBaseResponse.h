#pragma once
// The base of the account server's reply models. Fields hold the reply's
// values as they came (a text or a number; null when the key was missing);
// readers convert as they need through JMLooseRead.
#include "JMAccountJson.h"

namespace zelo {

struct BXBaseResponse {
  JMJson code;
  JMJson mesage;

  // A new, empty model: the base reads nothing from the reply.
  static BXBaseResponse responseWithDic(const JMJson& reply);
  // The text form of a value ("%@"): a text as it is, a number written out.
  static JMJson textForm(const JMJson& value);
};

} // namespace zelo
