// Script exceptions reach "morix.onerror" with five encoded texts and the
// thrown value, and the native alert queue (or the error log) with
// "exception info: [%s] at line %s", naming the file of a named script.
#include "JSRun.h"
#include "JSTestScript.h"
#include "JSThrow.h"
#include "JSValueConvert.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace zelo::test {

namespace {

// Call it inside the script thread's callback: the text is copied out of the script value while
// the context is alive.
std::string evaluateText(JSGlobalContextRef ctx, const std::string& expression) {
  JSValueRef value = nullptr;
  EXPECT_EQ(JSTestScript::evaluate(expression, &value), "");
  return jsValueToStdString(ctx, value);
}

// The thrown value is reported by its class and message.
const char* kHandler =
    "var reports = []; var morix = { onerror: function () {"
    " var texts = Array.prototype.slice.call(arguments, 0, 5), error = arguments[5];"
    " reports.push(texts.concat(error instanceof Error ? 'Error ' + error.message : typeof error)); } };";

// A throw on line 12, column 5.
std::string throwOnLine12() { return std::string(11, '\n') + "    throw new Error(\"boom a'b\");"; }

} // namespace

TEST(JSRunTest, OnErrorGetsFiveEncodedTextsAndTheErrorAndTheAlertNamesTheLine) {
  LogCapture log;
  std::string reports;
  bool evaluated = true, named = true;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef ctx) {
    JSTestScript::evaluate(kHandler);
    // Without a file name the second text passed to onerror is "undefined"; the next call supplies
    // one.
    evaluated = evaluateJS(throwOnLine12().c_str());
    named = evaluateJS(throwOnLine12().c_str(), nullptr, "file:///games/main.js");
    reports = evaluateText(ctx, "JSON.stringify(reports)");
  });
  EXPECT_FALSE(evaluated);
  EXPECT_FALSE(named);
  EXPECT_EQ(reports, "[[\"Error:+boom+a%27b\",\"undefined\",\"12\",\"20\",\"Error:+boom+a%27b\",\"Error boom a'b\"],"
                     "[\"Error:+boom+a%27b\",\"file:%2F%2F%2Fgames%2Fmain.js\",\"12\",\"20\","
                     "\"Error:+boom+a%27b\",\"Error boom a'b\"]]");
  // Stops the test before the indexing below if an alert is missing.
  ASSERT_EQ(log.alerts().size(), 2u);
  EXPECT_EQ(log.alerts()[0], "exception info: [Error: boom a'b] at line 12\n");
  EXPECT_EQ(log.alerts()[1], "exception info: [Error: boom a'b] at line 12 (file:///games/main.js:12:20)\n");
}

TEST(JSRunTest, WithoutAHandlerOnlyTheReportIsShown) {
  LogCapture log;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    // No morix exists at this point. Afterwards onerror is a number, which cannot be called, so
    // both cases must end in the plain report.
    evaluateJS(throwOnLine12().c_str());
    JSTestScript::evaluate("var morix = { onerror: 5 };");
    evaluateJS("throw 'plain text';");
  });
  ASSERT_EQ(log.alerts().size(), 2u);
  EXPECT_EQ(log.alerts()[0], "exception info: [Error: boom a'b] at line 12\n");
  // A thrown string carries no line property, so the line reads "undefined".
  EXPECT_EQ(log.alerts()[1], "exception info: [plain text] at line undefined\n");
}

// A page that deleted the conversions of its values still reads its
// errors by their name and message.
TEST(JSRunTest, AnErrorWhoseConversionsAreDeletedReadsAsItsNameAndMessage) {
  LogCapture log;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    evaluateJS("delete Error.prototype.toString; delete Object.prototype.toString; delete Object.prototype.valueOf;"
               "throw new TypeError('taken');");
  });
  ASSERT_EQ(log.alerts().size(), 1u);
  EXPECT_EQ(log.alerts()[0], "exception info: [TypeError: taken] at line 1\n");
}

// The handler's own exception is reported but does not call the handler again, so calls stays at
// 1. Its alert comes first, because it happens while the first exception is still being handled.
TEST(JSRunTest, ThrowingHandlerIsNotCalledForItsOwnException) {
  LogCapture log;
  std::string calls;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef ctx) {
    JSTestScript::evaluate("var calls = 0; var morix = { onerror: function () { ++calls; throw 'handler broke'; } };");
    evaluateJS("throw 'first';");
    calls = evaluateText(ctx, "String(calls)");
  });
  EXPECT_EQ(calls, "1");
  ASSERT_EQ(log.alerts().size(), 2u);
  EXPECT_EQ(log.alerts()[0], "exception info: [handler broke] at line undefined\n");
  EXPECT_EQ(log.alerts()[1], "exception info: [first] at line undefined\n");
}

TEST(JSRunTest, AlertsOffLogTheReportAndAlertOnlyFromLevelFour) {
  // The switch is static and would affect later tests, so the end of this test turns it on again.
  __JSRun::setShowAlert(false);
  {
    // The inner blocks end one capture before the next begins. At level 3 the report goes to the
    // log alone, at level 4 to the log and the alert queue.
    LogCapture log(3);
    JSTestScript::runOnScriptThread([](JSGlobalContextRef) { evaluateJS("throw 'quiet';"); });
    EXPECT_TRUE(log.contains("==JSERROR:\nexception info: [quiet] at line undefined"));
    EXPECT_TRUE(log.alerts().empty());
  }
  {
    LogCapture log(4);
    JSTestScript::runOnScriptThread([](JSGlobalContextRef) { evaluateJS("throw 'loud';"); });
    EXPECT_TRUE(log.contains("==JSERROR:"));
    ASSERT_EQ(log.alerts().size(), 1u);
    EXPECT_NE(log.alerts()[0].find("exception info: [loud]"), std::string::npos);
  }
  __JSRun::setShowAlert(true);
}

TEST(JSRunTest, EvaluateReportsSyntaxErrorsAndGivesValues) {
  LogCapture log;
  // Both flags start with the opposite of the expected result, so a value that was never assigned
  // fails the test.
  bool broken = true, fine = false;
  std::string value;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef ctx) {
    broken = evaluateJS("\n\nvar = ;");
    JSValueRef out = nullptr;
    fine = evaluateJS("6 * 7", &out);
    value = jsValueToStdString(ctx, out);
  });
  EXPECT_FALSE(broken);
  EXPECT_TRUE(fine);
  EXPECT_EQ(value, "42");
  ASSERT_EQ(log.alerts().size(), 1u);
  EXPECT_NE(log.alerts()[0].find("SyntaxError"), std::string::npos);
  EXPECT_NE(log.alerts()[0].find("at line 3"), std::string::npos);
}

TEST(JSRunTest, RaisingWithNoCallInProgressDoesNothing) {
  JSTestScript::runOnScriptThread([](JSGlobalContextRef) {
    // A null exception slot means that no script call is waiting for an error. raise then has
    // nowhere to put its message and must simply return.
    EXPECT_EQ(__JsThrow::GetInstance().exception(), nullptr);
    __JsThrow::GetInstance().raise("nobody listens");
  });
}

} // namespace zelo::test
