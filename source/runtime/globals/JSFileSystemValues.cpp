/*
 * Builds dates and string arrays in the calling thread's current context, and returns null when
 * there is none.
 */
#include "JSFileSystemValues.h"

#include "JSArrayBuilder.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

namespace zelo {

JSObjectRef makeJSDate(int64_t milliseconds) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return nullptr;
  JSValueRef argument = JSValueMakeNumber(ctx, static_cast<double>(milliseconds));
  // A single number argument is read as milliseconds since the epoch.
  return JSObjectMakeDate(ctx, 1, &argument, nullptr);
}

JSObjectRef makeJSStringArray(const std::vector<std::string>& texts) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return nullptr;
  JSArrayBuilder values(ctx);
  for (const std::string& text : texts) values.push(jsValueFromString(ctx, text));
  return values.array();
}

} // namespace zelo
