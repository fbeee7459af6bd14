/*
 * Supplies the native classes and global functions that the binding tests call from script. The
 * defineJSClass methods register members with a shared JSCClass instance and export the class
 * under its script name; JSSampleGlobals::define does the same for functions and numbers through
 * JSCGlobal. Static counters record how many samples were made and destroyed and how often native
 * code ran, and they carry over between tests until reset. startWork queues closures in
 * pendingWork, and runPendingWork runs them later, even if the sample that queued them is gone.
 */
#include "JSSample.h"

#include "JMOrderResManager.h"
#include "JSCGlobal.h"
#include "JSCallbackFuncObj.h"
#include "JSThrow.h"
#include "JSValueConvert.h"

#include <cstring>

namespace zelo::test {

int JSSample::constructed = 0;
int JSSample::destroyed = 0;
int JSSample::add2Runs = 0;
int JSSampleGlobals::addRuns = 0;
std::vector<std::function<void()>> JSSampleGlobals::pendingWork;
int JSSampleGlobals::workSkipped = 0;

JSSample::JSSample() { ++constructed; }
JSSample::JSSample(int32_t value) : m_value(value) { ++constructed; }
// A null name becomes an empty text, because a std::string must not be built from a null pointer.
JSSample::JSSample(const char* name, int32_t value) : m_value(value), m_name(name ? name : "") {
  ++constructed;
}
JSSample::~JSSample() { ++destroyed; }

void JSSample::defineJSClass() {
  auto& cls = JSCClass<JSSample>::getInstance();
  // Both functions go under one script name, so pick has two native candidates.
  cls.addMethod("pick", &JSSample::pick1);
  cls.addMethod("pick", &JSSample::pick3);
  cls.addMethod("add2", &JSSample::add2);
  cls.addProperty("value", &JSSample::value, &JSSample::setValue);
  cls.addProperty("name", &JSSample::name, &JSSample::setName);
  // Registered without a setter, unlike the three properties around it.
  cls.addProperty("serial", &JSSample::serial);
  cls.addProperty("handler", &JSSample::handler, &JSSample::setHandler);
  cls.addMethod("fireHandler", &JSSample::fireHandler);
  cls.addMethod("startWork", &JSSample::startWork);
  cls.addMethod("hold", &JSSample::hold);
  cls.addMethod("letGo", &JSSample::letGo);
  cls.addMethod("toInt", &JSSample::toInt);
  cls.addMethod("toUInt", &JSSample::toUInt);
  cls.addMethod("toInt64", &JSSample::toInt64);
  cls.addMethod("toFloat", &JSSample::toFloat);
  cls.addMethod("toDouble", &JSSample::toDouble);
  cls.addMethod("toBool", &JSSample::toBool);
  cls.addMethod("echoText", &JSSample::echoText);
  cls.addMethod("textBytes", &JSSample::textBytes);
  cls.addMethod("echoCStr", &JSSample::echoCStr);
  cls.addMethod("otherValue", &JSSample::otherValue);
  cls.addMethod("firstFloat", &JSSample::firstFloat);
  cls.addMethod("byteLength", &JSSample::byteLength);
  cls.addMethod("fillBytes", &JSSample::fillBytes);
  cls.addMethod("nestedTexts", &JSSample::nestedTexts);
  cls.addMethod("raiseViaThrowSlot", &JSSample::raiseViaThrowSlot);
  cls.addMethod("raiseAfterNested", &JSSample::raiseAfterNested);
  cls.addConstant("KIND_A", 1);
  cls.addConstant("KIND_B", 2);
  // Script can write new Sample(), new Sample(3) or new Sample('kept', 1). The matching C++
  // constructors each raise the constructed counter.
  cls.addConstructor<>();
  cls.addConstructor<int32_t>();
  cls.addConstructor<const char*, int32_t>();
  cls.exportAsConstructor("Sample");
}

int32_t JSSample::add2(int32_t a, int32_t b) {
  // Lets a test tell whether the native body ran; script reads the count through sampleAdd2Runs.
  ++add2Runs;
  return a + b;
}

void JSSample::startWork() {
  // The closure holds its own copy of the weak reference. Reading m_callbackRef through this would
  // touch a deleted object in the very case the check is for. The copy does not keep the sample
  // alive.
  JSCallbackWeakRef alive = m_callbackRef;
  JSSampleGlobals::pendingWork.push_back([alive, this] {
    // This test must come first: this may be used only while the reference has not expired.
    if (alive.expired()) {
      ++JSSampleGlobals::workSkipped;
      return;
    }
    m_handler.callWithInt(42);
  });
}

// Returns -1 for a value without buffer data and for fewer than four bytes.
double JSSample::firstFloat(JSValueRef view) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(view, &bytes, &length) || length < sizeof(float)) return -1;
  float first;
  // The bytes may start at an address not aligned for a float, so they are copied instead of read
  // through a float pointer.
  std::memcpy(&first, bytes, sizeof first);
  return first;
}

int32_t JSSample::byteLength(JSValueRef view) {
  void* bytes = nullptr;
  size_t length = 0;
  // -1 marks a value that is no buffer, which keeps it apart from an empty buffer with length 0.
  if (!getJSArrayBufferData(view, &bytes, &length)) return -1;
  return static_cast<int32_t>(length);
}

bool JSSample::fillBytes(JSValueRef view, int32_t byte) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(view, &bytes, &length)) return false;
  // memset uses only the low eight bits of byte, so 257 writes 1 and -1 writes 255.
  std::memset(bytes, byte, length);
  return true;
}

// The argument texts are read only after fn has run, so the result shows whether a nested script
// call leaves the outer call's texts intact.
std::string JSSample::nestedTexts(const char* a, JSValueRef fn, const char* b) {
  JSValueSlot slot;
  slot.set(this, fn);
  slot.callNoArgs();
  return std::string(a) + "|" + b;
}

void JSSample::raiseViaThrowSlot(const char* message) { __JsThrow::GetInstance().raise(message); }

// The nested call is finished before raise, so this checks that an error still reaches the outer
// call once an inner one has come and gone.
void JSSample::raiseAfterNested(JSValueRef fn, const char* message) {
  JSValueSlot slot;
  slot.set(this, fn);
  slot.callNoArgs();
  __JsThrow::GetInstance().raise(message);
}

void JSOtherSample::defineJSClass() {
  auto& cls = JSCClass<JSOtherSample>::getInstance();
  cls.addMethod("kind", &JSOtherSample::kind);
  cls.addConstructor<int32_t>();
  cls.exportAsConstructor("OtherSample");
}

namespace {

// Has the plain JavaScriptCore callback signature, without typed arguments. It must check argc
// itself before reading argv, and gives -1 when called with nothing.
JSValueRef quietDoubled(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                        const JSValueRef argv[], JSValueRef*) {
  return JSValueMakeNumber(ctx, argc ? 2 * jsValueToDouble(ctx, argv[0]) : -1);
}

} // namespace

// The methods and accessors of this class take the context and raw script values, in contrast to
// the typed ones of JSSample. No constructor is registered, and tag has no setter.
void JSQuietSample::defineJSClass() {
  auto& cls = JSCClass<JSQuietSample>::getInstance();
  cls.setStyle({"quiet__typeid", true});
  cls.addMethod("argumentCount", &JSQuietSample::argumentCount);
  cls.addMethod("emptyStandIn", &JSQuietSample::emptyStandIn);
  cls.addProperty("level", &JSQuietSample::level, &JSQuietSample::setLevel);
  cls.addProperty("tag", &JSQuietSample::tag);
  cls.addFunction("doubled", &quietDoubled);
  cls.exportAsConstructor("QuietSample");
}

JSValueRef JSQuietSample::argumentCount(JSContextRef ctx, size_t argc, const JSValueRef[]) {
  return JSValueMakeNumber(ctx, static_cast<double>(argc));
}

JSValueRef JSQuietSample::emptyStandIn(JSContextRef ctx, size_t, const JSValueRef[]) {
  return JSCClass<JSQuietSample>::getInstance().makeEmptyObject(ctx);
}

JSValueRef JSQuietSample::level(JSContextRef ctx) { return JSValueMakeNumber(ctx, m_level); }

void JSQuietSample::setLevel(JSContextRef ctx, JSValueRef value) {
  m_level = jsValueToInt(ctx, value);
}

JSValueRef JSQuietSample::tag(JSContextRef ctx) { return makeJSString(ctx, "quiet"); }

namespace {

int32_t gAdd(int32_t a, int32_t b) {
  ++JSSampleGlobals::addRuns;
  return a + b;
}
std::string gConcat(const char* a, const char* b) { return std::string(a) + b; }
double gPi() { return 3.25; }
int64_t gSum6(int64_t a, int64_t b, int64_t c, int64_t d, int64_t e, int64_t f) {
  return a + b + c + d + e + f;
}
// The value tested is the second argument; the text before it is accepted but not used.
bool gIsString(const char*, JSValueRef value) { return isJSString(value); }
// A null sample gives -1. Otherwise an offset of 10 and a sample holding 5 give 15.
int32_t gSampleValue(int64_t offset, JSSample* sample) {
  return sample ? sample->value() + static_cast<int32_t>(offset) : -1;
}
int32_t gAddRuns() { return JSSampleGlobals::addRuns; }
int32_t gSampleAdd2Runs() { return JSSample::add2Runs; }
JSValueRef gTextBuffer(const char* text) {
  // The extra byte takes the terminating zero along, so "abc" passes four bytes.
  return createJSArrayBufferAligned(text, std::strlen(text) + 1);
}
JSValueRef gCopyBuffer(JSValueRef view) {
  void* bytes = nullptr;
  size_t length = 0;
  getJSArrayBufferData(view, &bytes, &length);
  return createJSArrayBuffer(bytes, length);
}
void gRunPendingWork() { JSSampleGlobals::runPendingWork(); }
void gCallbackCallJS(int32_t id, int32_t index, JSValueRef value) {
  JMOrderResManager* table = JMOrderResManager::current();
  // Does nothing when the thread has no current table or no object is registered under the id.
  if (JSCallbackFuncObj* object = table ? table->getRes(id) : nullptr) object->callJS(index, value);
}
bool gCallbackRegistered(int32_t id) {
  JMOrderResManager* table = JMOrderResManager::current();
  return table && table->getRes(id);
}

} // namespace

void JSSampleGlobals::define() {
  auto& g = JSCGlobal::getInstance();
  g.addFunction("gAdd", &gAdd);
  g.addFunction("gConcat", &gConcat);
  g.addFunction("gPi", &gPi);
  g.addFunction("gSum6", &gSum6);
  g.addFunction("gIsString", &gIsString);
  g.addFunction("gSampleValue", &gSampleValue);
  g.addFunction("gAddRuns", &gAddRuns);
  g.addFunction("sampleAdd2Runs", &gSampleAdd2Runs);
  g.addFunction("gRunPendingWork", &gRunPendingWork);
  g.addFunction("gTextBuffer", &gTextBuffer);
  g.addFunction("gCopyBuffer", &gCopyBuffer);
  g.addFunction("gCallbackCallJS", &gCallbackCallJS);
  g.addFunction("gCallbackRegistered", &gCallbackRegistered);
  g.addNumber("enableTouch", 1);
  // Gives script the type id of JSSample as a plain number.
  g.addNumber("sampleTypeId", JSCClass<JSSample>::getInstance().typeId());
}

void JSSampleGlobals::runPendingWork() {
  std::vector<std::function<void()>> work;
  // The tasks move to a local list before they run. A handler that calls startWork then adds to
  // the emptied queue, not to the vector being looped over, whose iterators a push could
  // invalidate. Such new work waits for the next call.
  work.swap(pendingWork);
  for (auto& task : work) task();
}

} // namespace zelo::test
