#pragma once
// Running script text in the thread's context and reporting script
// exceptions. A reported exception goes to the script hook "morix.onerror"
// when the script set one (message, source name or "undefined", line,
// column, message, each URL-encoded, then the thrown value), then to the
// native alert queue as "exception info: [message] at line N", followed by
// " (file:N:column)" for script evaluated under a source name, or, after
// the script turned alerts off ("showAlertOnJsException"), to the error log
// as "==JSERROR:".
// Thread: script, except the show-alert flag (any).
#include <JavaScriptCore/JavaScript.h>

namespace zelo {

class __JSRun {
public:
  // Thread: script. Nothing for a null exception.
  static void OutputException(JSValueRef exception);
  // The same, without calling "morix.onerror" when callHandler is false
  // (for an exception the hook's own work threw).
  static void OutputException(JSValueRef exception, bool callHandler);
  // A promise rejected with no handler once the script's turn has ended,
  // reported as an uncaught error is, its message marked as a rejection.
  static void OutputRejection(JSValueRef reason);
  // The object whose "onerror" is the hook from now on in this thread's
  // context, whatever the script puts under the name "morix" later; null
  // lets it go, before the context is released.
  static void keepHookOwner(JSObjectRef owner);
  // Thread: any.
  static void setShowAlert(bool show);
  static bool showAlert();
};

// Thread: script. Evaluates the text as a whole script with no `this`; an
// exception is reported and gives false. out (optional) receives the value.
// sourceURL names the script in error reports (JavaScriptCore ignores a
// "//@ sourceURL=" comment).
bool evaluateJS(const char* script, JSValueRef* out = nullptr, const char* sourceURL = nullptr);
// The same for text already held by the engine: no copy, no conversion.
bool evaluateJS(JSStringRef script, JSValueRef* out, const char* sourceURL);

} // namespace zelo
