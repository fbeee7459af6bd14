/*
 * Gives reply models an empty base and a shared text conversion, which turns a value without a
 * text form into null.
 */
#include "BXBaseResponse.h"

#include "JMLooseRead.h"

namespace zelo {

BXBaseResponse BXBaseResponse::responseWithDic(const JMJson&) { return BXBaseResponse(); }

JMJson BXBaseResponse::textForm(const JMJson& value) {
  JMOptText text = JMLooseRead::text(value);
  return text ? JMJson(*text) : JMJson();
}

} // namespace zelo
