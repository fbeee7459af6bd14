// The reflection bridge with one sample class that has a class method, an
// instance method, a subclass and a method returning a value.
#include "LogCapture.h"
#include "Reflection.h"

#include <gtest/gtest.h>

namespace {

using zelo::Reflection;
using Json = Reflection::Json;

// Each instance keeps its own running sum, starting at 0, so a test can tell from the answer which
// object a call reached and whether it kept its state between calls.
struct Counter : zelo::ReflectionObject {
  int calls = 0;
};

// The handlers registered in SetUp capture this fixture and write to its members, so the bridge
// must not be called once the fixture is gone. Each test gets a new fixture, and with it an empty
// bridge, list and log.
class ReflectionTest : public testing::Test {
protected:
  void SetUp() override {
    bridge.addClassMethod("Sample", "say:", [this](const Json& args) -> Reflection::Result {
      said.push_back(args[0].get<std::string>());
      return std::nullopt;
    });
    bridge.addClassMethod("Sample", "three", [](const Json&) -> Reflection::Result { return 3; });
    // A JSON null is a value, unlike the std::nullopt of "say:", yet both are expected to answer
    // "{}"; only a real value such as 3 comes back under "v".
    bridge.addClassMethod("Sample", "nothing", [](const Json&) -> Reflection::Result {
      return Json(nullptr);
    });
    bridge.setFactory("Sample", [] { return std::make_shared<Counter>(); });
    // The third argument names the parent class. "Special" registers no methods itself, so its
    // instances are reached through those of "Sample".
    bridge.setFactory("Special", [] { return std::make_shared<Counter>(); }, "Sample");
    bridge.setFactory("Other", [] { return std::make_shared<Counter>(); });
    bridge.setFactory("Broken", [] { return nullptr; });
    bridge.addInstanceMethod("Sample", "count:and:",
                             [](zelo::ReflectionObject& self, const Json& args) -> Reflection::Result {
                               // The cast is unchecked and holds because each factory here that
                               // yields an object makes a Counter; a factory for another type
                               // under "Sample" or a subclass would break it.
                               auto& counter = static_cast<Counter&>(self);
                               counter.calls += args[0].get<int>() + args[1].get<int>();
                               return counter.calls;
                             });
  }

  Reflection bridge;
  std::vector<std::string> said;
  zelo::test::LogCapture log;
};

TEST_F(ReflectionTest, ClassMethodsTakeTheArrayAndAnswerInTheirForms) {
  EXPECT_EQ(bridge.callMethod(-1, "Sample", "say:", "[\"hi\"]"), "{}");
  EXPECT_EQ(said, std::vector<std::string>{"hi"});
  EXPECT_EQ(bridge.callMethod(-1, "Sample", "three", "[]"), "{\n  \"v\": 3\n}");
  EXPECT_EQ(bridge.callMethod(-1, "Sample", "nothing", "[]"), "{}");
}

TEST_F(ReflectionTest, EveryFailureAnswersEmptyAfterOneLogLine) {
  struct Case {
    int id;
    const char* className;
    const char* method;
    const char* param;
    const char* logged;
  } cases[] = {
      {-1, "Nobody", "say:", "[\"x\"]", "can not find class [Nobody]"},
      {-1, "Sample", "shout:", "[\"x\"]", "reflection error"},
      {-1, "Sample", "say:", "[]", "argument number is [0] but need [1]"},
      {-1, "Sample", "say:", "{\"a\":1}", "reflection error"},
      {-1, "Sample", "say:", "not json", "reflection error"},
      {9, "Sample", "count:and:", "[1,2]", "can not find object id [9]"},
      {3, "Broken", "<init>", "[]", "alloc init class [Broken] object failed"},
  };
  for (const Case& c : cases) {
    // Without this, a line logged by an earlier case could satisfy the check: "reflection error"
    // is expected three times.
    log.clear();
    EXPECT_EQ(bridge.callMethod(c.id, c.className, c.method, c.param), "{}") << c.logged;
    EXPECT_TRUE(log.contains(c.logged)) << c.logged;
  }
  // Several cases name the real "say:" handler, so an empty list shows that they were turned down
  // before it ran.
  EXPECT_TRUE(said.empty());
}

TEST_F(ReflectionTest, InstancesLiveUnderTheirIdsUntilCleared) {
  EXPECT_EQ(bridge.callMethod(7, "Sample", "<init>", "[]"), "{}");
  EXPECT_EQ(bridge.callMethod(7, "Sample", "count:and:", "[1,2]"), "{\n  \"v\": 3\n}");
  // The sum carries over from the call before: 3 + 1 + 0 = 4.
  EXPECT_EQ(bridge.callMethod(7, "Sample", "count:and:", "[1,0]"), "{\n  \"v\": 4\n}");

  // A subclass's instance is a kind of its parent, not of another class.
  EXPECT_EQ(bridge.callMethod(8, "Special", "<init>", "[]"), "{}");
  EXPECT_EQ(bridge.callMethod(8, "Sample", "count:and:", "[2,2]"), "{\n  \"v\": 4\n}");
  // "Other" also makes Counter objects, so the refusal rests on the registered class names, not on
  // the C++ type.
  EXPECT_EQ(bridge.callMethod(8, "Other", "count:and:", "[2,2]"), "{}");
  EXPECT_TRUE(log.contains("object of id [8] is not king of class [Other]"));

  bridge.clearReflectionObjects();
  // Clearing drops the instances but not the classes: the log then names the missing id 7, not a
  // missing class.
  EXPECT_EQ(bridge.callMethod(7, "Sample", "count:and:", "[1,2]"), "{}");
  EXPECT_TRUE(log.contains("can not find object id [7]"));
}

TEST_F(ReflectionTest, AsynchronousAnswersAreScriptCallsOfPlatCallBack) {
  std::vector<std::string> posted;
  bridge.setScriptPoster([&](const std::string& script) { posted.push_back(script); });
  bridge.callbackToJSWithClassName("Sample", "done", Json("ok"));
  bridge.callMethod(5, "Sample", "<init>", "[]");
  Json none;
  bridge.callbackToJSWithObject(nullptr, "gone", none);
  // Three calls were made but two scripts are expected, as creating object 5 posts nothing. The
  // check must stop the test on failure because both elements are indexed below.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], "morix.platCallBack({\n  \"objId\": -1,\n  \"cName\": \"Sample\",\n"
                       "  \"mName\": \"done\",\n  \"v\": \"ok\"\n})");
  // A null value is posted as an empty string, where a null answer to a direct call leaves "v"
  // out.
  EXPECT_NE(posted[1].find("\"v\": \"\""), std::string::npos) << posted[1];
}

} // namespace
