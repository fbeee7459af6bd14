// Cost of one flat physics call of two numbers (a vector handle and a
// value) from a script loop, against a bare JavaScriptCore function doing
// the same store through the C API, in the same run, and against one that
// reads nothing and answers nothing (the engine's own cost of calling a
// native function); and one method call of "zeloMorixBullet" against the
// flat function of the same operation. Each fails unless it left the last
// value stored (or made every call).
#include "BenchWorkCheck.h"
#include "JMFlatPhysics.h"
#include "JMPhysicsAccess.h"
#include "JSCClassResetList.h"
#include "JSCGlobal.h"
#include "JSTlsData.h"
#include "JSZeloMorixBullet.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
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

long g_emptyCalls = 0;

// Answers null: no call back into the engine.
JSValueRef rawEmpty(JSContextRef, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
  ++g_emptyCalls;
  return nullptr;
}

JSValueRef rawX(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t, const JSValueRef[], JSValueRef*) {
  return JSValueMakeNumber(ctx, g_rawVector.x());
}

class FlatContext {
public:
  FlatContext() {
    m_ctx = JSGlobalContextCreate(nullptr);
    __TlsData::GetInstance().setContext(m_ctx);
    registerFlatPhysics();
    JSZeloMorixBullet::defineJSObject(JSZeloMorixBullet::getInstance());
    setGlobal("rawSetX", rawSetX);
    setGlobal("rawX", rawX);
    setGlobal("rawEmpty", rawEmpty);
    evaluate("var v = btVector3_btVector3_3(0, 0, 0);"
             "function loop(f, n) { for (var i = 0; i < n; ++i) f(v, i); return n; }"
             "var B = zeloMorixBullet, o = B.btCollisionObject_create();"
             "function objectLoop(n) {"
             "  for (var i = 0; i < n; ++i) B.btCollisionObject_setFriction(o, i); return n; }"
             "function flatLoop(n) {"
             "  for (var i = 0; i < n; ++i) btCollisionObject_setFriction_1(o, i); return n; }");
  }
  ~FlatContext() {
    phys::registry().releaseAll(&phys::emptyWorld);
    runJSClassResetList();
    JSCGlobal::getInstance().clear();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(m_ctx);
  }

  // storedX reads back the x the calls stored.
  void run(benchmark::State& state, const char* target, const char* storedX) {
    JSObjectRef loop = JSValueToObject(m_ctx, evaluate("loop"), nullptr);
    JSValueRef args[2] = {evaluate(target), JSValueMakeNumber(m_ctx, kCalls)};
    g_rawVector.setX(0);
    evaluate("btVector3_setX_1(v, 0)");
    for (auto _ : state) JSObjectCallAsFunction(m_ctx, loop, nullptr, 2, args, nullptr);
    state.SetItemsProcessed(state.iterations() * kCalls);
    bench::checkBenchWork(state, "x stored", JSValueToNumber(m_ctx, evaluate(storedX), nullptr), kCalls - 1);
  }

  void runEmpty(benchmark::State& state) {
    JSObjectRef loop = JSValueToObject(m_ctx, evaluate("loop"), nullptr);
    JSValueRef args[2] = {evaluate("rawEmpty"), JSValueMakeNumber(m_ctx, kCalls)};
    g_emptyCalls = 0;
    for (auto _ : state) JSObjectCallAsFunction(m_ctx, loop, nullptr, 2, args, nullptr);
    state.SetItemsProcessed(state.iterations() * kCalls);
    bench::checkBenchWork(state, "calls made", static_cast<double>(g_emptyCalls),
                          static_cast<double>(state.iterations() * kCalls));
  }

  // Both loops leave the last friction they set: the same work was done.
  void runFriction(benchmark::State& state, const char* loopName) {
    JSObjectRef loop = JSValueToObject(m_ctx, evaluate(loopName), nullptr);
    JSValueRef args[1] = {JSValueMakeNumber(m_ctx, kCalls)};
    for (auto _ : state) JSObjectCallAsFunction(m_ctx, loop, nullptr, 1, args, nullptr);
    auto handle = static_cast<int64_t>(JSValueToNumber(m_ctx, evaluate("o"), nullptr));
    state.SetItemsProcessed(state.iterations() * kCalls);
    auto* object = phys::registry().get<btCollisionObject>(handle, PhysKind::CollisionObject, "bench");
    bench::checkBenchWork(state, "friction set", object ? object->getFriction() : -1, kCalls - 1);
  }

private:
  void setGlobal(const char* name, JSObjectCallAsFunctionCallback function) {
    JSStringRef text = JSStringCreateWithUTF8CString(name);
    JSObjectSetProperty(m_ctx, JSContextGetGlobalObject(m_ctx), text,
                        JSObjectMakeFunctionWithCallback(m_ctx, nullptr, function), kJSPropertyAttributeNone,
                        nullptr);
    JSStringRelease(text);
  }

  JSValueRef evaluate(const char* text) {
    JSStringRef source = JSStringCreateWithUTF8CString(text);
    JSValueRef value = JSEvaluateScript(m_ctx, source, nullptr, nullptr, 1, nullptr);
    JSStringRelease(source);
    return value;
  }

  JSGlobalContextRef m_ctx;
};

void BM_RawEmptyCall(benchmark::State& state) { FlatContext().runEmpty(state); }
void BM_RawTwoNumberCall(benchmark::State& state) { FlatContext().run(state, "rawSetX", "rawX()"); }
void BM_FlatTwoNumberCall(benchmark::State& state) {
  FlatContext().run(state, "btVector3_setX_1", "btVector3_x_0(v)");
}

void BM_FlatMethodCall(benchmark::State& state) { FlatContext().runFriction(state, "flatLoop"); }
void BM_ObjectMethodCall(benchmark::State& state) { FlatContext().runFriction(state, "objectLoop"); }

BENCHMARK(BM_RawEmptyCall);
BENCHMARK(BM_RawTwoNumberCall);
BENCHMARK(BM_FlatTwoNumberCall);
BENCHMARK(BM_FlatMethodCall);
BENCHMARK(BM_ObjectMethodCall);

} // namespace
} // namespace zelo
