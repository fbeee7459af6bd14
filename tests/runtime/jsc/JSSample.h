#pragma once
// The sample bound classes of the binding tests: "Sample" (constructors of
// 0, 1 and 2 arguments, overloads, properties, constants, a handler slot and
// conversion probes) and "OtherSample" (a 1-argument constructor only), plus
// global functions of several signatures.
#include "JSCallbackRef.h"
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <functional>
#include <string>
#include <vector>

namespace zelo::test {

class JSSample : public JsObjBase, public JSObjNode {
public:
  // Script thread only; read by the test after the thread joined.
  static int constructed;
  static int destroyed;
  static int add2Runs;

  JSSample();
  explicit JSSample(int32_t value);
  JSSample(const char* name, int32_t value);
  ~JSSample() override;

  static void defineJSClass();

  int32_t pick1(int32_t a) { return 1000 + a; }
  int32_t pick3(int32_t a, int32_t b, int32_t c) { return 3000 + a + b + c; }
  int32_t add2(int32_t a, int32_t b);
  int32_t value() const { return m_value; }
  void setValue(int32_t value) { m_value = value; }
  std::string name() const { return m_name; }
  void setName(const char* name) { m_name = name ? name : ""; }
  int32_t serial() const { return nodeId(); }
  JSValueRef handler() const { return m_handler.value(); }
  void setHandler(JSValueRef value) { m_handler.set(this, value); }
  bool fireHandler(int32_t value) { return m_handler.callWithInt(value); }
  void hold() { protectJSObject(); }
  void letGo() { unprotectJSObject(); }
  // Queues a task that fires the handler later, as an asynchronous load does.
  void startWork();

  int32_t toInt(int32_t v) { return v; }
  uint32_t toUInt(uint32_t v) { return v; }
  int64_t toInt64(int64_t v) { return v; }
  float toFloat(float v) { return v; }
  double toDouble(double v) { return v; }
  bool toBool(bool v) { return v; }
  std::string echoText(const std::string& text) { return text; }
  int32_t textBytes(const std::string& text) { return static_cast<int32_t>(text.size()); }
  const char* echoCStr(const char* text) { return text; }
  int32_t otherValue(const JSSample* other) { return other ? other->m_value : -1; }

  double firstFloat(JSValueRef view);
  int32_t byteLength(JSValueRef view);
  bool fillBytes(JSValueRef view, int32_t byte);

  std::string nestedTexts(const char* a, JSValueRef fn, const char* b);
  void raiseViaThrowSlot(const char* message);
  void raiseAfterNested(JSValueRef fn, const char* message);

private:
  int32_t m_value = 0;
  std::string m_name;
  JSValueSlot m_handler;
  JSCallbackRef m_callbackRef = makeCallbackRef();
};

class JSOtherSample : public JsObjBase, public JSObjNode {
public:
  JSOtherSample() = default;
  explicit JSOtherSample(int32_t kind) : m_kind(kind) {}
  static void defineJSClass();
  int32_t kind() const { return m_kind; }

private:
  int32_t m_kind = -7;
};

// "QuietSample": a class in the quiet style with its own type id name, and
// members that take the script values as they come.
class JSQuietSample : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass();
  JSValueRef argumentCount(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef emptyStandIn(JSContextRef ctx, size_t argc, const JSValueRef argv[]);
  JSValueRef level(JSContextRef ctx);
  void setLevel(JSContextRef ctx, JSValueRef value);
  JSValueRef tag(JSContextRef ctx);

private:
  int32_t m_level = 0;
};

// The sample globals and the work queue of startWork.
struct JSSampleGlobals {
  static int addRuns;
  static std::vector<std::function<void()>> pendingWork;
  static int workSkipped;
  static void define();
  // Thread: script. Runs and empties the queued work.
  static void runPendingWork();
};

} // namespace zelo::test
