#pragma once
// Runs test bodies on a worker thread of their own with a fresh context, the
// way the script thread driver does: the context is stored for the thread,
// bindings are defined by the body, and at the end the class resets run, the
// global functions are cleared, the context is cleared from the thread (which
// does the releases left by finalizers) and released (which runs every
// remaining finalizer).
#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <string>
#include <vector>

namespace zelo::test {

class JSTestScript {
public:
  // Thread: test. Runs body on a new worker thread and waits for it.
  static void runOnScriptThread(const std::function<void(JSGlobalContextRef)>& body);

  // Thread: script. Registers __testFail/__testDone and evaluates the helpers.
  static void installAssertions();
  // Thread: script. Evaluates scripts/<name> under its own name; true when it
  // ran to its __testDone() without an uncaught exception.
  static bool runFile(const std::string& name);
  // Thread: script. Evaluates text; the exception text (or "") is returned.
  static std::string evaluate(const std::string& text, JSValueRef* result = nullptr);
  static std::vector<std::string> failures();
};

} // namespace zelo::test
