#include "JSRun.h"

#include "IHostFunctions.h"
#include "JMLog.h"
#include "JMScriptInterrupt.h"
#include "JMUrlCoding.h"
#include "JSErrorTally.h"
#include "JSGameStart.h"
#include "JSNativeCallScope.h"
#include "JSSyntaxErrorColumn.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace zelo {

namespace {

constexpr size_t kReportBufferSize = 10240;
std::atomic<bool> showAlertOnException{true};

JSValueRef getProperty(JSContextRef ctx, JSObjectRef object, const char* name,
                       JSValueRef* exception) {
  JSStringRef nameString = JSStringCreateWithUTF8CString(name);
  JSValueRef value = JSObjectGetProperty(ctx, object, nameString, exception);
  JSStringRelease(nameString);
  return value;
}

std::string propertyText(JSContextRef ctx, JSObjectRef object, const char* name) {
  JSValueRef exception = nullptr;
  JSValueRef value = getProperty(ctx, object, name, &exception);
  if (exception || !value) return "undefined";
  return jsValueToStdString(ctx, value);
}

void report(JSContextRef ctx, JSValueRef exception, bool callHandler, bool unparsable = false,
            const char* kind = "");

// The thrown value as text. An error the page left no way to turn into text
// (it deleted the prototypes' toString) reads as its name and message, as a
// browser reports it.
std::string thrownText(JSContextRef ctx, JSValueRef exception) {
  // A page may have deleted the conversions (Error.prototype.toString,
  // Object.prototype.toString): the error still reads as its name and
  // message then.
  JSValueRef failed = nullptr;
  JSStringRef converted = JSValueToStringCopy(ctx, exception, &failed);
  std::string text;
  if (converted && !failed) {
    size_t length = 0;
    const char* chars = jsStringToCStr(converted, &length);
    if (chars) text.assign(chars, length);
  }
  if (converted) JSStringRelease(converted);
  if (!text.empty() || !JSValueIsObject(ctx, exception)) return text;
  JSObjectRef object = JSValueToObject(ctx, exception, nullptr);
  std::string message = propertyText(ctx, object, "message");
  if (message == "undefined") return text;
  std::string name = propertyText(ctx, object, "name");
  return name == "undefined" || name.empty() ? message : name + ": " + message;
}

// Where an error was thrown; the file is "undefined" for script evaluated
// without a source name.
struct ErrorPlace {
  std::string file = "undefined";
  std::string line = "undefined";
  std::string column = "undefined";
};

// The environment's "morix" as it was made, protected while kept; the
// context's holder lets it go before it releases the context.
thread_local JSObjectRef keptHookOwner = nullptr;
thread_local JSGlobalContextRef keptHookContext = nullptr;

// The hook's owner is the environment's "morix" as it was made, so that a
// page that takes the name keeps the runtime's error reports; in a bare
// context, the script's own "morix", looked up by name. The hook gets the
// texts URL-encoded and, last, the thrown value itself.
void callOnError(JSContextRef ctx, JSValueRef exception, const std::string& message,
                 const ErrorPlace& place) {
  JSValueRef failure = nullptr;
  JSValueRef morix = JSContextGetGlobalContext(ctx) == keptHookContext ? keptHookOwner : nullptr;
  if (!morix) morix = getProperty(ctx, JSContextGetGlobalObject(ctx), "morix", &failure);
  if (failure || !morix || !JSValueIsObject(ctx, morix)) return;
  JSObjectRef morixObject = JSValueToObject(ctx, morix, nullptr);
  JSValueRef handler = getProperty(ctx, morixObject, "onerror", &failure);
  if (failure) return report(ctx, failure, false);
  if (!handler || !JSValueIsObject(ctx, handler)) return;
  JSObjectRef handlerObject = JSValueToObject(ctx, handler, nullptr);
  if (!JSObjectIsFunction(ctx, handlerObject)) return;
  std::string encodedMessage = urlEncode(message);
  JSValueRef args[6] = {jsValueFromString(ctx, encodedMessage),
                        jsValueFromString(ctx, urlEncode(place.file)),
                        jsValueFromString(ctx, urlEncode(place.line)),
                        jsValueFromString(ctx, urlEncode(place.column)),
                        jsValueFromString(ctx, encodedMessage), exception};
  JSObjectCallAsFunction(ctx, handlerObject, morixObject, 6, args, &failure);
  // The handler's own exception is reported without calling it again.
  if (failure) report(ctx, failure, false);
}

void report(JSContextRef ctx, JSValueRef exception, bool callHandler, bool unparsable,
            const char* kind) {
  // A script the stop cut threw nothing of its own, and the cut is told.
  if (JMScriptInterrupt::isCut(ctx, exception)) return;
  JSNativeCallScope scope(nullptr, JSNativeCallScope::Direction::IntoScript);
  std::string message = kind + thrownText(ctx, exception);
  ErrorPlace place;
  if (JSValueIsObject(ctx, exception)) {
    JSObjectRef object = JSValueToObject(ctx, exception, nullptr);
    place.file = propertyText(ctx, object, "sourceURL");
    if (place.file.empty()) place.file = "undefined";
    place.line = propertyText(ctx, object, "line");
    place.column = propertyText(ctx, object, "column");
  }
  if (callHandler) callOnError(ctx, exception, message, place);

  char text[kReportBufferSize];
  if (place.file == "undefined")
    snprintf(text, sizeof text, "exception info: [%s] at line %s\n", message.c_str(),
             place.line.c_str());
  else if (place.column == "undefined")
    snprintf(text, sizeof text, "exception info: [%s] at line %s (%s:%s)\n", message.c_str(),
             place.line.c_str(), place.file.c_str(), place.line.c_str());
  else
    snprintf(text, sizeof text, "exception info: [%s] at line %s (%s:%s:%s)\n", message.c_str(),
             place.line.c_str(), place.file.c_str(), place.line.c_str(), place.column.c_str());
  JSGameStart::scriptFailed(unparsable);
  // A repeat is counted, not told again: an error thrown every frame would
  // bury everything else.
  uint64_t occurrence = JSErrorTally::instance().note(text);
  if (showAlertOnException.load(std::memory_order_relaxed)) {
    hostFunctions().scriptError(text, occurrence);
    return;
  }
  if (occurrence == 1) JM_LOG_ERROR("==JSERROR:\n%s", text);
}

// A script that does not parse failed at its own line and column, not at
// the caller's column the engine gave its error: the page's handlers and
// the report see the script's (none when it cannot be told).
void placeSyntaxError(JSContextRef ctx, JSValueRef exception, JSStringRef script) {
  if (!JSValueIsObject(ctx, exception)) return;
  JSObjectRef error = JSValueToObject(ctx, exception, nullptr);
  JSValueRef line = getProperty(ctx, error, "line", nullptr);
  int column = JSSyntaxErrorColumn::find(ctx, script, line ? static_cast<int>(JSValueToNumber(ctx, line, nullptr)) : 0,
                                         propertyText(ctx, error, "message"));
  JSStringRef name = JSStringCreateWithUTF8CString("column");
  JSObjectSetProperty(ctx, error, name, column > 0 ? JSValueMakeNumber(ctx, column) : JSValueMakeUndefined(ctx),
                      kJSPropertyAttributeNone, nullptr);
  JSStringRelease(name);
}

} // namespace

void __JSRun::OutputException(JSValueRef exception) { OutputException(exception, true); }

void __JSRun::OutputException(JSValueRef exception, bool callHandler) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!exception || !ctx) return;
  report(ctx, exception, callHandler);
}

void __JSRun::OutputRejection(JSValueRef reason) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx) return;
  report(ctx, reason ? reason : JSValueMakeUndefined(ctx), true, false, "Unhandled Promise Rejection: ");
}

void __JSRun::keepHookOwner(JSObjectRef owner) {
  JSGlobalContextRef ctx = currentJSContext();
  // One of a context already gone is only forgotten.
  if (keptHookOwner && ctx && ctx == keptHookContext) JSValueUnprotect(ctx, keptHookOwner);
  keptHookOwner = ctx ? owner : nullptr;
  keptHookContext = keptHookOwner ? ctx : nullptr;
  if (keptHookOwner) JSValueProtect(ctx, keptHookOwner);
}

void __JSRun::setShowAlert(bool show) { showAlertOnException.store(show); }

bool __JSRun::showAlert() { return showAlertOnException.load(); }

bool evaluateJS(const char* script, JSValueRef* out, const char* sourceURL) {
  if (!currentJSContext() || !script) return false;
  JSStringRef source = JSStringCreateWithUTF8CString(script);
  bool evaluated = evaluateJS(source, out, sourceURL);
  JSStringRelease(source);
  return evaluated;
}

bool evaluateJS(JSStringRef script, JSValueRef* out, const char* sourceURL) {
  JSGlobalContextRef ctx = currentJSContext();
  if (!ctx || !script) return false;
  JSNativeCallScope scope(nullptr, JSNativeCallScope::Direction::IntoScript);
  JSStringRef url = sourceURL ? JSStringCreateWithUTF8CString(sourceURL) : nullptr;
  JSValueRef exception = nullptr;
  JSValueRef result = JSEvaluateScript(ctx, script, nullptr, url, 1, &exception);
  if (exception) {
    // Parsed again only when it failed: a script that does not parse is
    // told apart from one that threw.
    JSValueRef syntaxError = nullptr;
    bool unparsable = !JSCheckScriptSyntax(ctx, script, url, 1, &syntaxError);
    if (unparsable) placeSyntaxError(ctx, exception, script);
    report(ctx, exception, true, unparsable);
    if (url) JSStringRelease(url);
    return false;
  }
  if (url) JSStringRelease(url);
  if (out && result) *out = result;
  return true;
}

} // namespace zelo
