#include "JSCallbackFuncObj.h"
#include "JSConsole.h"
#include "JSSample.h"
#include "JSTestScript.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace zelo::test {

namespace {

void defineSampleEnvironment() {
  JSTestScript::installAssertions();
  JSSample::defineJSClass();
  JSOtherSample::defineJSClass();
  JSQuietSample::defineJSClass();
  JSConsole::defineJSClass();
  JSCallbackFuncObj::defineJSClass();
  JSSampleGlobals::define();
}

struct ScriptRun {
  bool completed = false;
  std::vector<std::string> failures;
};

ScriptRun runScriptFile(const std::string& name) {
  ScriptRun run;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    defineSampleEnvironment();
    run.completed = JSTestScript::runFile(name);
    run.failures = JSTestScript::failures();
  });
  return run;
}

} // namespace

class ScriptFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptFileTest, RunsWithoutFailures) {
  LogCapture log;
  ScriptRun run = runScriptFile(GetParam());
  for (const std::string& failure : run.failures) ADD_FAILURE() << failure;
  EXPECT_TRUE(run.completed) << "script stopped early";
  for (const std::string& alert : log.alerts()) ADD_FAILURE() << "uncaught: " << alert;
}

INSTANTIATE_TEST_SUITE_P(Binding, ScriptFileTest,
                         ::testing::Values("class_binding.js", "quiet_class_binding.js",
                                           "conversion.js", "globals.js", "console.js",
                                           "callback_table.js"));

// Line one is an error (level 1), line two information (any other level).
TEST(ConsoleTest, WritesErrorsFromLevelOneAndInformationFromThree) {
  struct Case {
    int level;
    bool error, information;
  };
  for (Case c : {Case{3, true, true}, Case{2, true, false}, Case{1, true, false}, Case{0, false, false}}) {
    SCOPED_TRACE(c.level);
    LogCapture log(c.level);
    runScriptFile("console.js");
    EXPECT_EQ(log.contains("console line one"), c.error);
    EXPECT_EQ(log.contains("console line two"), c.information);
  }
}

TEST(CallbackTableTest, LogsDuplicatesMissingEntriesAndRefusedIds) {
  LogCapture log(3);
  runScriptFile("callback_table.js");
  EXPECT_TRUE(log.contains("JSCallbackFuncObj::addCallbackFunc error m_vFunc[3] != NULL"));
  EXPECT_TRUE(log.contains("JSCallbackFuncObj::callJS error id=9"));
  EXPECT_TRUE(log.contains("JMOrderResManager::setRes error m_vRes[-1] != NULL"));
  EXPECT_TRUE(log.contains("JMOrderResManager::setRes error m_vRes[70000] != NULL"));
  EXPECT_TRUE(log.contains("JSCallbackFuncObj::addCallbackFunc error m_vFunc[-2] != NULL"));
}

} // namespace zelo::test
