// Cost of one flat physics call of two numbers (a vector handle and a
// value) from a script loop, against a bare JavaScriptCore function doing
// the same store through the C API, in the same run.
#include "JMFlatPhysics.h"
#include "JMPhysicsAccess.h"
#include "JSCGlobal.h"
#include "JSTlsData.h"

#include <LinearMath/btVector3.h>
#include <benchmark/benchmark.h>

namespace zelo {
namespace {

constexpr int kCalls = 1000;

btVector3 g_rawVector(0, 0, 0);

JSValueRef rawSetX(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                   const JSValueRef argv[], JSValueRef*) {
  if (argc >= 2) g_rawVector.setX(static_cast<float>(JSValueToNumber(ctx, argv[1], nullptr)));
  return JSValueMakeUndefined(ctx);
}

class FlatContext {
public:
  FlatContext() {
    m_ctx = JSGlobalContextCreate(nullptr);
    __TlsData::GetInstance().setContext(m_ctx);
    registerFlatPhysics();
    JSStringRef name = JSStringCreateWithUTF8CString("rawSetX");
    JSObjectSetProperty(m_ctx, JSContextGetGlobalObject(m_ctx), name,
                        JSObjectMakeFunctionWithCallback(m_ctx, nullptr, rawSetX),
                        kJSPropertyAttributeNone, nullptr);
    JSStringRelease(name);
    evaluate("var v = btVector3_btVector3_3(0, 0, 0);"
             "function loop(f, n) { for (var i = 0; i < n; ++i) f(v, i); return n; }");
  }
  ~FlatContext() {
    phys::registry().releaseAll(&phys::emptyWorld);
    JSCGlobal::getInstance().clear();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_ctx);
  }

  void run(benchmark::State& state, const char* target) {
    JSObjectRef loop = JSValueToObject(m_ctx, evaluate("loop"), nullptr);
    JSValueRef args[2] = {evaluate(target), JSValueMakeNumber(m_ctx, kCalls)};
    for (auto _ : state) JSObjectCallAsFunction(m_ctx, loop, nullptr, 2, args, nullptr);
    state.SetItemsProcessed(state.iterations() * kCalls);
  }

private:
  JSValueRef evaluate(const char* text) {
    JSStringRef source = JSStringCreateWithUTF8CString(text);
    JSValueRef value = JSEvaluateScript(m_ctx, source, nullptr, nullptr, 1, nullptr);
    JSStringRelease(source);
    return value;
  }

  JSGlobalContextRef m_ctx;
};

void BM_RawTwoNumberCall(benchmark::State& state) { FlatContext().run(state, "rawSetX"); }
void BM_FlatTwoNumberCall(benchmark::State& state) { FlatContext().run(state, "btVector3_setX_1"); }

BENCHMARK(BM_RawTwoNumberCall);
BENCHMARK(BM_FlatTwoNumberCall);

} // namespace
} // namespace zelo
