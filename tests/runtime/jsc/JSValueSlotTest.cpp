#include "JSCClass.h"
#include "JSFuncWrapper.h"
#include "JSValueSlot.h"
#include "JSSample.h"
#include "JSTestScript.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelo::test {

namespace {

// A slot owned by a wrapped Sample "owner"; the script function records its
// arguments and whether `this` was the owner.
struct SlotFixture {
  JSGlobalContextRef ctx = nullptr;
  JSSample* owner = nullptr;

  SlotFixture() {
    ctx = currentJSContext();
    JSSample::defineJSClass();
    JSValueRef ownerValue = nullptr;
    JSTestScript::evaluate("var owner = new Sample(1); owner", &ownerValue);
    owner = JSCClass<JSSample>::nativeOf(ctx, ownerValue);
  }

  JSValueRef script(const std::string& text) {
    JSValueRef value = nullptr;
    std::string error = JSTestScript::evaluate(text, &value);
    EXPECT_EQ(error, "") << text;
    return value;
  }

  std::string text(const std::string& expression) {
    return jsValueToStdString(ctx, script(expression));
  }
};

void onScriptThread(const std::function<void(SlotFixture&)>& body) {
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    SlotFixture fixture;
    body(fixture);
  });
}

const char* kRecorder =
    "var calls = []; (function () { calls.push({ self: this === owner,"
    " args: Array.prototype.slice.call(arguments) }); return 'result'; })";

} // namespace

TEST(JSValueSlotTest, EveryCallFormPassesItsArgumentsWithTheOwnerAsThis) {
  onScriptThread([](SlotFixture& f) {
    JSValueSlot slot;
    slot.set(f.owner, f.script(kRecorder));
    EXPECT_FALSE(slot.isEmpty());
    EXPECT_TRUE(slot.callNoArgs());
    EXPECT_EQ(jsValueToStdString(f.ctx, slot.result()), "result");
    EXPECT_TRUE(slot.callWithValue(f.script("({ a: 1 })")));
    EXPECT_TRUE(slot.callWithInt(-5));
    EXPECT_TRUE(slot.callWithDouble(2.5));
    EXPECT_TRUE(slot.callWithCStr(nullptr));
    EXPECT_TRUE(slot.callWithString(std::string("a\0b", 3)));
    EXPECT_TRUE(slot.callWithInts(1, 2));
    EXPECT_TRUE(slot.callWithProgress(4000000000u, 7, 1.5f));
    EXPECT_TRUE(slot.callWithIntsAndCStr(3, 4, "text"));
    EXPECT_TRUE(slot.callWithHandles(1LL << 40, -9));
    EXPECT_TRUE(slot.callWithValueAndHandle(f.script("'rigid'"), 77));
    EXPECT_EQ(f.text("JSON.stringify(calls.map(function (c) { return c.self; }))"),
              "[true,true,true,true,true,true,true,true,true,true,true]");
    EXPECT_EQ(f.text("JSON.stringify(calls.map(function (c) { return c.args; }))"),
              "[[],[{\"a\":1}],[-5],[2.5],[\"\"],[\"a\\u0000b\"],[1,2],[4000000000,7,1.5],"
              "[3,4,\"text\"],[1099511627776,-9],[\"rigid\",77]]");
  });
}

TEST(JSValueSlotTest, EmptyNullAndOwnerlessSlotsCallNothing) {
  onScriptThread([](SlotFixture& f) {
    JSValueSlot never;
    EXPECT_TRUE(never.isEmpty());
    EXPECT_FALSE(never.callNoArgs());

    JSValueSlot null;
    null.set(f.owner, JSValueMakeNull(f.ctx));
    EXPECT_FALSE(null.callWithInt(1));

    JSValueSlot ownerless;
    ownerless.set(nullptr, f.script(kRecorder));
    EXPECT_FALSE(ownerless.callNoArgs());

    JSValueSlot reset;
    reset.set(f.owner, f.script(kRecorder));
    reset.reset();
    EXPECT_EQ(reset.owner(), f.owner);
    EXPECT_FALSE(reset.callNoArgs());
    EXPECT_EQ(f.text("String(calls.length)"), "0");
  });
}

TEST(JSValueSlotTest, ThrowingFunctionIsReportedAndLeavesNoResult) {
  LogCapture log;
  onScriptThread([](SlotFixture& f) {
    JSValueSlot slot;
    slot.set(f.owner, f.script("(function () { throw new Error('slot failure'); })"));
    EXPECT_TRUE(slot.callNoArgs());
    EXPECT_EQ(slot.result(), nullptr);
  });
  ASSERT_EQ(log.alerts().size(), 1u);
  EXPECT_NE(log.alerts()[0].find("exception info: [Error: slot failure] at line 1"), std::string::npos);
}

TEST(JSValueSlotTest, HeldValueSurvivesCollection) {
  onScriptThread([](SlotFixture& f) {
    JSValueSlot slot;
    slot.set(f.owner, f.script("(function () { return 'still here'; })"));
    JSGarbageCollect(f.ctx);
    f.script("for (var i = 0; i < 20000; ++i) ({ garbage: [i] });");
    EXPECT_TRUE(slot.callNoArgs());
    EXPECT_EQ(jsValueToStdString(f.ctx, slot.result()), "still here");

    slot.initEmptyObject();
    EXPECT_TRUE(JSValueIsObject(f.ctx, slot.value()));
    EXPECT_FALSE(slot.callNoArgs());
  });
}

TEST(JSFuncWrapperTest, BothFunctionsRunWithTheWrapperObjectAsThis) {
  onScriptThread([](SlotFixture& f) {
    JSValueRef first = f.script("var seen = []; (function (a) { seen.push(this); return a > 1; })");
    JSValueRef second = f.script("(function () { seen.push(this); })");
    auto* wrapper = new JSFuncWrapper(first, second);
    EXPECT_TRUE(wrapper->first().callWithProgress(2, 1, 0));
    wrapper->setStop(jsValueToBool(f.ctx, wrapper->first().result()));
    EXPECT_TRUE(wrapper->shouldStop());
    EXPECT_TRUE(wrapper->second().callWithInts(0, 200));
    EXPECT_EQ(f.text("String(seen.length === 2 && seen[0] === seen[1] && typeof seen[0] === 'object')"),
              "true");
    delete wrapper;
  });
}

} // namespace zelo::test
