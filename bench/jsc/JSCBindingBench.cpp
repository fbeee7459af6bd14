// Cost of a call through the binding frame against the same call made with
// the JavaScriptCore C API directly, in the same run:
//   RawGlobalAdd   / BoundGlobalAdd    a global function of two int arguments
//   RawClassMethod / BoundClassMethod  a method of a class instance; the raw
//       class answers the member through hasProperty/getProperty callbacks as
//       the binding does, RawStaticMethod through a static function table.
// Each iteration runs a script loop of kCallsPerIteration calls.
#include "JSCClass.h"
#include "JSCClassResetList.h"
#include "JSCGlobal.h"
#include "JSObjNode.h"
#include "JSTlsData.h"
#include "JsObjBase.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

namespace zelo {

namespace {

constexpr int kCallsPerIteration = 1000;

int32_t toInt(JSContextRef ctx, JSValueRef value) {
  double d = JSValueToNumber(ctx, value, nullptr);
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
  // which is undefined for it. The other values clamp or truncate, so 3e9 gives 2147483647 and 2.9
  // gives 2.
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(d);
}

JSValueRef rawAdd(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                  const JSValueRef argv[], JSValueRef*) {
  if (argc < 2) return JSValueMakeUndefined(ctx);
  return JSValueMakeNumber(ctx, toInt(ctx, argv[0]) + toInt(ctx, argv[1]));
}

int32_t boundAdd(int32_t a, int32_t b) { return a + b; }

struct RawCounter {
  int32_t base = 1;
};

JSValueRef rawMethodAdd(JSContextRef ctx, JSObjectRef, JSObjectRef thisObject, size_t argc,
                        const JSValueRef argv[], JSValueRef* exception) {
  // The counter comes from the object the method is called on, so one function object serves any
  // number of counters. An object without private data yields null, and the call throws the number
  // 0 to the script.
  auto* self = static_cast<RawCounter*>(JSObjectGetPrivate(thisObject));
  if (!self) {
    *exception = JSValueMakeNumber(ctx, 0);
    return nullptr;
  }
  if (argc < 2) return JSValueMakeUndefined(ctx);
  return JSValueMakeNumber(ctx, self->base + toInt(ctx, argv[0]) + toInt(ctx, argv[1]));
}

// The raw class with member callbacks: one protected function object answered
// for the name "add", as the binding answers its members.
JSObjectRef rawAddFunction = nullptr;

bool rawHasProperty(JSContextRef, JSObjectRef, JSStringRef name) {
  return JSStringIsEqualToUTF8CString(name, "add");
}

JSValueRef rawGetProperty(JSContextRef, JSObjectRef, JSStringRef name, JSValueRef*) {
  // A null answer passes the lookup on, so names other than "add" are still searched for along the
  // prototype chain.
  return JSStringIsEqualToUTF8CString(name, "add") ? rawAddFunction : nullptr;
}

// Each raw counter belongs to its script object and is deleted when the collector finalizes that
// object, at the latest when the context is torn down.
void rawFinalize(JSObjectRef object) { delete static_cast<RawCounter*>(JSObjectGetPrivate(object)); }

class JSBenchCounter : public JsObjBase, public JSObjNode {
public:
  // Same sum as rawMethodAdd, with the same base of 1, so both sides do equal arithmetic.
  int32_t add(int32_t a, int32_t b) { return m_base + a + b; }

private:
  int32_t m_base = 1;
};

class BenchContext {
public:
  BenchContext() {
    m_ctx = JSGlobalContextCreate(nullptr);
    // The binding calls below take no context argument; the context is stored here before the
    // first of them, and the destructor clears it again.
    __TlsData::GetInstance().setContext(m_ctx);
    JSObjectRef global = JSContextGetGlobalObject(m_ctx);

    setGlobal(global, "rawAdd", JSObjectMakeFunctionWithCallback(m_ctx, nullptr, rawAdd));
    JSCGlobal::getInstance().addFunction("boundAdd", &boundAdd);

    rawAddFunction = JSObjectMakeFunctionWithCallback(m_ctx, nullptr, rawMethodAdd);
    // The collector does not look into C++ globals, so without this protection it could free the
    // function while rawGetProperty still hands it out.
    JSValueProtect(m_ctx, rawAddFunction);
    JSClassDefinition dynamic = kJSClassDefinitionEmpty;
    dynamic.className = "RawCounter";
    dynamic.hasProperty = rawHasProperty;
    dynamic.getProperty = rawGetProperty;
    dynamic.finalize = rawFinalize;
    m_dynamicClass = JSClassCreate(&dynamic);
    setGlobal(global, "rawCounter", JSObjectMake(m_ctx, m_dynamicClass, new RawCounter));

    // The entry with a null name marks the end of the table.
    static JSStaticFunction functions[] = {{"add", rawMethodAdd, kJSPropertyAttributeNone},
                                           {nullptr, nullptr, 0}};
    JSClassDefinition fixed = kJSClassDefinitionEmpty;
    fixed.className = "RawStaticCounter";
    fixed.staticFunctions = functions;
    fixed.finalize = rawFinalize;
    m_staticClass = JSClassCreate(&fixed);
    setGlobal(global, "rawStaticCounter", JSObjectMake(m_ctx, m_staticClass, new RawCounter));

    auto& cls = JSCClass<JSBenchCounter>::getInstance();
    cls.addMethod("add", &JSBenchCounter::add);
    cls.exportAsGlobalObject("boundCounter", new JSBenchCounter);

    // Both scripts keep only the last result, that of i = n - 1. loopMethod looks up o.add on each
    // pass, so the member lookup is part of the measured cost.
    evaluate("function loop(f, n) { var s = 0; for (var i = 0; i < n; ++i) s = f(i, 1); return s; }"
             "function loopMethod(o, n) { var s = 0; for (var i = 0; i < n; ++i) s = o.add(i, 1); return s; }");
  }

  ~BenchContext() {
    // The binding's own state is cleared while the context is still alive and set. The unprotect
    // needs a live context as well, so it also comes before the release.
    runJSClassResetList();
    JSCGlobal::getInstance().clear();
    JSValueUnprotect(m_ctx, rawAddFunction);
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_ctx);
    JSClassRelease(m_dynamicClass);
    JSClassRelease(m_staticClass);
  }

  // Calls loop(fn, n) or loopMethod(object, n) and checks the last sum.
  void run(benchmark::State& state, const char* loop, const char* target) {
    JSObjectRef global = JSContextGetGlobalObject(m_ctx);
    JSObjectRef function = JSValueToObject(m_ctx, property(global, loop), nullptr);
    // The target is looked up once, outside the timed loop, so RawGlobalAdd and BoundGlobalAdd
    // measure calls and not the search for a global name.
    JSValueRef args[2] = {property(global, target), JSValueMakeNumber(m_ctx, kCallsPerIteration)};
    double last = 0;
    for (auto _ : state) {
      JSValueRef result = JSObjectCallAsFunction(m_ctx, function, nullptr, 2, args, nullptr);
      last = JSValueToNumber(m_ctx, result, nullptr);
    }
    // With 1000 calls the last one passes 999 and 1: the global functions answer 1000 and the
    // counters, with their base, 1001. Both pass the limit of 999, while a loop that still
    // returned its starting 0 is reported.
    if (last < kCallsPerIteration - 1) state.SkipWithError("the loop did not run its calls");
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
  }

private:
  void setGlobal(JSObjectRef global, const char* name, JSValueRef value) {
    // The created string is owned here and must be released; the property set below does not
    // depend on this reference.
    JSStringRef nameString = JSStringCreateWithUTF8CString(name);
    JSObjectSetProperty(m_ctx, global, nameString, value, kJSPropertyAttributeNone, nullptr);
    JSStringRelease(nameString);
  }
  JSValueRef property(JSObjectRef object, const char* name) {
    JSStringRef nameString = JSStringCreateWithUTF8CString(name);
    JSValueRef value = JSObjectGetProperty(m_ctx, object, nameString, nullptr);
    JSStringRelease(nameString);
    return value;
  }
  void evaluate(const char* text) {
    JSStringRef source = JSStringCreateWithUTF8CString(text);
    JSEvaluateScript(m_ctx, source, nullptr, nullptr, 1, nullptr);
    JSStringRelease(source);
  }

  JSGlobalContextRef m_ctx;
  JSClassRef m_dynamicClass;
  JSClassRef m_staticClass;
};

// The temporary lives until the end of the statement, so each run gets a fresh context, built
// before the timed loop and torn down after it.
void RawGlobalAdd(benchmark::State& state) { BenchContext().run(state, "loop", "rawAdd"); }
void BoundGlobalAdd(benchmark::State& state) { BenchContext().run(state, "loop", "boundAdd"); }
void RawClassMethod(benchmark::State& state) {
  BenchContext().run(state, "loopMethod", "rawCounter");
}
void RawStaticMethod(benchmark::State& state) {
  BenchContext().run(state, "loopMethod", "rawStaticCounter");
}
void BoundClassMethod(benchmark::State& state) {
  BenchContext().run(state, "loopMethod", "boundCounter");
}

BENCHMARK(RawGlobalAdd);
BENCHMARK(BoundGlobalAdd);
BENCHMARK(RawClassMethod);
BENCHMARK(RawStaticMethod);
BENCHMARK(BoundClassMethod);

} // namespace

} // namespace zelo

BENCHMARK_MAIN();
