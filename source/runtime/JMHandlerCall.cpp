/*
 * Runs a slot's function on the current script context with the caller's argument list, and hands
 * an exception to the reporter instead of the caller.
 */
#include "JMHandlerCall.h"

#include "JSRun.h"
#include "JSTlsData.h"

#include <vector>

namespace zelo {

bool callHandler(JSValueSlot& slot, std::initializer_list<JSValueRef> args) {
  JSContextRef ctx = currentJSContext();
  if (!ctx || slot.isEmpty()) return false;
  JSValueRef exception = nullptr;
  JSObjectRef function = JSValueToObject(ctx, slot.value(), &exception);
  if (exception) {
    __JSRun::OutputException(exception);
    return false;
  }
  if (!function || !JSObjectIsFunction(ctx, function)) return false;
  std::vector<JSValueRef> argv(args);
  JSObjectCallAsFunction(ctx, function, slot.owner()->getJSObject(), argv.size(), argv.data(),
                         &exception);
  // A handler that threw was still called, so the result stays true.
  if (exception) __JSRun::OutputException(exception);
  return true;
}

} // namespace zelo
