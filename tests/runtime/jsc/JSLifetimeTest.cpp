// Native objects owned by script objects: deleted exactly once, whether the
// collector takes them while work for them is pending or the context release
// finalizes them. Run under AddressSanitizer, a second delete or a late
// touch of a deleted object fails the test.
#include "JSCGlobal.h"
#include "JSConsole.h"
#include "JSDeferredRelease.h"
#include "JSSample.h"
#include "JSTestScript.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

// Exported by JavaScriptCore: a full collection that also runs the finalizers.
extern "C" void JSSynchronousGarbageCollectForDebugging(JSContextRef ctx);

namespace zelo::test {

namespace {

// Runs on the script thread before any script that names Sample, OtherSample or the g functions.
void defineSamples() {
  JSTestScript::installAssertions();
  JSSample::defineJSClass();
  JSOtherSample::defineJSClass();
  JSConsole::defineJSClass();
  JSSampleGlobals::define();
}

// The counters and the work queue are static and outlive each test's context, so a test that
// checks exact numbers starts from zero here.
void resetCounters() {
  JSSample::constructed = 0;
  JSSample::destroyed = 0;
  JSSampleGlobals::workSkipped = 0;
  JSSampleGlobals::pendingWork.clear();
}

// Leaves no reference to the objects it makes on the native stack.
void makeUnreachableWorkers(int count) {
  // One sample stays reachable through the global kept. The others are made inside a function that
  // has returned, so no script variable names them afterwards. With a count of 300 this makes 301
  // samples, each with one queued task.
  std::string script = "var hits = []; var kept = new Sample(-1);"
                       "kept.handler = function (v) { hits.push('kept'); }; kept.startWork();"
                       "(function () { for (var i = 0; i < " +
                       std::to_string(count) +
                       "; ++i) { var x = new Sample(i);"
                       "  x.handler = function (v) { hits.push(v); }; x.startWork(); } })();";
  EXPECT_EQ(JSTestScript::evaluate(script), "");
}

} // namespace

TEST(JSLifetimeTest, CollectedObjectsSkipTheirPendingWork) {
  resetCounters();
  LogCapture log;
  // These values are read while the context lives but checked after its release, when the
  // remaining samples have been finalized as well.
  int destroyedByCollector = 0;
  size_t deferredAfterCollection = 0;
  size_t deferredAfterNextCall = 0;
  std::string hits;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef ctx) {
    defineSamples();
    makeUnreachableWorkers(300);
    // The engine scans the native stack conservatively, so a collection may spare some workers.
    // The loop stops at the first one that destroys anything, and the checks below use the number
    // really destroyed instead of 300.
    for (int i = 0; i < 5 && JSSample::destroyed == 0; ++i) JSSynchronousGarbageCollectForDebugging(ctx);
    destroyedByCollector = JSSample::destroyed;
    // Their handlers could not be released inside the collector.
    deferredAfterCollection = JSDeferredRelease::pendingCount();
    // Tasks of destroyed samples count themselves as skipped, while the others call their
    // handlers, which fill hits.
    EXPECT_EQ(JSTestScript::evaluate("gRunPendingWork();"), "");
    deferredAfterNextCall = JSDeferredRelease::pendingCount();
    JSValueRef value = nullptr;
    JSTestScript::evaluate("hits.length + ':' + (hits.indexOf('kept') >= 0)", &value);
    hits = jsValueToStdString(ctx, value);
  });
  ASSERT_GT(destroyedByCollector, 0) << "the collector finalized nothing";
  EXPECT_EQ(JSSampleGlobals::workSkipped, destroyedByCollector);
  // Each of the 301 tasks either skipped or added one hit. If 298 samples were collected, the text
  // is "3:true", where true says that the reachable sample's handler ran.
  EXPECT_EQ(hits, std::to_string(301 - destroyedByCollector) + ":true");
  // Every worker had a handler, so at least one release per destroyed worker is waiting. The next
  // evaluate has to bring that number to zero.
  EXPECT_GE(deferredAfterCollection, static_cast<size_t>(destroyedByCollector));
  EXPECT_EQ(deferredAfterNextCall, 0u);
  EXPECT_EQ(JSSample::constructed, 301);
  EXPECT_EQ(JSSample::destroyed, JSSample::constructed);
  EXPECT_TRUE(log.alerts().empty());
}

TEST(JSLifetimeTest, ContextReleaseDeletesEveryLiveObjectOnce) {
  resetCounters();
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    defineSamples();
    // Global variables keep all of these alive until the context goes. The count is 100 in the
    // array plus cycle and global, so 102; OtherSample is a separate class and does not add to it.
    // The handler of cycle refers back to its own sample, a loop that must not prevent deletion.
    std::string script =
        "var all = [];"
        "for (var i = 0; i < 100; ++i) { var s = new Sample(i); s.handler = function () {}; all.push(s); }"
        "var cycle = new Sample(); cycle.handler = function () { return cycle; };"
        "var global = new Sample('kept', 1); this.other = new OtherSample(2);";
    EXPECT_EQ(JSTestScript::evaluate(script), "");
    EXPECT_EQ(JSSample::destroyed, 0);
  });
  EXPECT_EQ(JSSample::constructed, 102);
  EXPECT_EQ(JSSample::destroyed, 102);
}

TEST(JSLifetimeTest, ProtectedObjectOutlivesCollectionUntilLetGo) {
  resetCounters();
  // Starting at -1 shows that the zero checked later was really read during the run.
  int destroyedWhileHeld = -1;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef ctx) {
    defineSamples();
    // The 50 samples in the loop have no script variable, so hold() alone must carry them through
    // the collections. They are never let go, and the context release must still delete them.
    EXPECT_EQ(JSTestScript::evaluate("(function () { for (var i = 0; i < 50; ++i) new Sample(i).hold(); })();"
                                     "var letGoLater = new Sample(); letGoLater.hold();"),
              "");
    for (int i = 0; i < 3; ++i) JSSynchronousGarbageCollectForDebugging(ctx);
    destroyedWhileHeld = JSSample::destroyed;
    // The second letGo has no matching hold and must do no harm.
    EXPECT_EQ(JSTestScript::evaluate("letGoLater.letGo(); letGoLater.letGo(); letGoLater = null;"), "");
  });
  EXPECT_EQ(destroyedWhileHeld, 0);
  EXPECT_EQ(JSSample::constructed, 51);
  EXPECT_EQ(JSSample::destroyed, 51);
}

TEST(JSLifetimeTest, PendingWorkAfterContextReleaseDoesNothing) {
  resetCounters();
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    defineSamples();
    EXPECT_EQ(JSTestScript::evaluate("var s = new Sample(); s.handler = function () {}; s.startWork();"), "");
  });
  ASSERT_EQ(JSSampleGlobals::pendingWork.size(), 1u);
  // The sample died with its context but its task is still queued. The task has to notice this
  // through its weak reference, before it touches the handler.
  JSSampleGlobals::runPendingWork();
  EXPECT_EQ(JSSampleGlobals::workSkipped, 1);
}

TEST(JSLifetimeTest, ClearedBindingsRefuseCallsWhileTheContextLives) {
  std::string globalError, methodError, constructError;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    defineSamples();
    // The function and the sample are fetched while the bindings are intact, so the later calls go
    // through script objects that outlive the cleared tables.
    EXPECT_EQ(JSTestScript::evaluate("var s = new Sample(3); var add = gAdd;"), "");
    JSCGlobal::getInstance().clear();
    JSCClass<JSSample>::reset();
    globalError = JSTestScript::evaluate("add(1, 2)");
    methodError = JSTestScript::evaluate("s.add2(1, 2)");
    constructError = JSTestScript::evaluate("new Sample(4)");
  });
  EXPECT_EQ(globalError, "JSCGlobal::JSObjectCallAsFunctionCallback can't find function");
  EXPECT_NE(methodError, "");
  // This test does not reset the counters, so it compares the two totals with each other instead
  // of with a fixed number.
  EXPECT_EQ(JSSample::destroyed, JSSample::constructed);
}

} // namespace zelo::test
