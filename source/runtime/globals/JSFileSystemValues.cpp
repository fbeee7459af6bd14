#include "JSFileSystemValues.h"

#include "JSTlsData.h"
#include "JSValueConvert.h"

namespace zelo {

JSObjectRef makeJSDate(int64_t milliseconds) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return nullptr;
  JSValueRef argument = JSValueMakeNumber(ctx, static_cast<double>(milliseconds));
  return JSObjectMakeDate(ctx, 1, &argument, nullptr);
}

JSObjectRef makeJSStringArray(const std::vector<std::string>& texts) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return nullptr;
  std::vector<JSValueRef> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) values.push_back(jsValueFromString(ctx, text));
  return JSObjectMakeArray(ctx, values.size(), values.empty() ? nullptr : values.data(), nullptr);
}

} // namespace zelo
