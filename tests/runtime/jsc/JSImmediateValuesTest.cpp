// Numbers read and made without a call into the engine agree with the
// engine's own conversions for every form a number takes, and values that
// are no numbers still go through the engine (their valueOf runs).
#include "JSImmediateValues.h"
#include "JSTestScript.h"
#include "JSValueConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace zelo::test {
namespace {

// An empty string from evaluate means the script threw nothing. The check does not stop the test,
// so after a failure the caller may get null.
JSValueRef evaluated(const std::string& text) {
  JSValueRef value = nullptr;
  EXPECT_EQ(JSTestScript::evaluate(text, &value), "") << text;
  return value;
}

void readAndMakeNumbers(JSGlobalContextRef ctx) {
  // The probe has to come before any fast read. If it does not leave the values known, the
  // assertion ends this helper, as the comparisons below would mean nothing.
  JSImmediateValues::probe(ctx);
  ASSERT_TRUE(JSImmediateValues::known());
  // The list covers the edges between number forms: 2147483648 is one past the largest int32, -0
  // has no integer form, and -5e-324 is the smallest step below zero.
  const char* const numbers[] = {"0", "-0", "1", "-1", "0.1", "2147483647", "-2147483648", "2147483648",
                                 "1e308", "-5e-324", "Infinity", "-Infinity", "NaN", "1/3", "2**53",
                                 "new Float32Array([0.1])[0]", "[7][0] | 0", "4294967295 >>> 0"};
  for (const char* text : numbers) {
    JSValueRef value = evaluated(text);
    double fast = 0;
    ASSERT_TRUE(JSImmediateValues::toNumber(value, fast)) << text;
    double engine = JSValueToNumber(ctx, value, nullptr);
    // NaN equals nothing, itself included, so both the equality and the strict-equality checks
    // below would fail for it.
    if (std::isnan(engine)) {
      EXPECT_TRUE(std::isnan(fast)) << text;
      continue;
    }
    EXPECT_EQ(fast, engine) << text;
    // 0 and -0 compare equal, in C++ and in script, so only the sign bit tells them apart.
    EXPECT_EQ(std::signbit(fast), std::signbit(engine)) << text;
    JSValueRef made = jsValueFromDouble(ctx, engine);
    EXPECT_TRUE(JSValueIsStrictEqual(ctx, made, JSValueMakeNumber(ctx, engine))) << text;
    EXPECT_TRUE(JSValueIsNumber(ctx, made)) << text;
  }
  EXPECT_TRUE(JSValueIsUndefined(ctx, jsUndefined(ctx)));
}

void leaveOtherValues(JSGlobalContextRef ctx) {
  JSImmediateValues::probe(ctx);
  // '7' and true would convert to numbers, but they are not numbers themselves, so the fast path
  // must refuse them too.
  for (const char* text : {"undefined", "null", "true", "false", "'7'", "({})", "[1]", "Symbol()", "10n"}) {
    double ignored = 0;
    EXPECT_FALSE(JSImmediateValues::toNumber(evaluated(text), ignored)) << text;
  }
  // valueOf counts its own runs. The last check reads that counter and wants 1, so one conversion
  // may call into the script only once.
  JSValueRef counted = evaluated("var reads = 0; ({ valueOf: function () { reads++; return 2.5; } })");
  EXPECT_EQ(jsValueToDouble(ctx, counted), 2.5);
  EXPECT_EQ(jsValueToInt(ctx, evaluated("'12'")), 12);
  EXPECT_EQ(jsValueToDouble(ctx, evaluated("reads")), 1);
}

TEST(JSImmediateValues, ReadAndMakeNumbersAsTheEngineDoes) {
  JSTestScript::runOnScriptThread(readAndMakeNumbers);
}

TEST(JSImmediateValues, LeaveEveryOtherValueToTheEngine) {
  JSTestScript::runOnScriptThread(leaveOtherValues);
}

} // namespace
} // namespace zelo::test
