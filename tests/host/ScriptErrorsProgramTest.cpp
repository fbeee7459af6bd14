// Errors of a started game, each thrown where a newcomer's typo lands:
// several in one timer turn and one animation frame, after an await, in a
// .then, in a script element's file. Each is written to standard error once
// and reaches window.onerror; a script element whose file is missing is
// told and fires its "error" event. The game runs once in each thread mode.
#include "BrokenGames.h"

namespace zelo::test {
namespace {

struct ThrownError {
  const char* name;     // the undefined function the case calls
  const char* code;     // run at once in the game's 10th frame
};

const ThrownError kThrownErrors[] = {
    {"errTimerA", "setTimeout(function () { errTimerA(); }, 0);"},
    {"errTimerB", "setTimeout(function () { errTimerB(); }, 0);"},
    {"errTimerC", "setTimeout(function () { errTimerC(); }, 0);"},
    {"errFrameA", "requestAnimationFrame(function () { errFrameA(); });"},
    {"errFrameB", "requestAnimationFrame(function () { errFrameB(); });"},
    {"errAfterAwait", "(async function () { await null; errAfterAwait(); })();"},
    {"errInThen", "Promise.resolve(1).then(function () { errInThen(); });"},
    {"errInScriptFile", "addScript('lib.js');"},
};

std::string gameScript() {
  std::string script =
      "var seen = [];\n"
      "window.onerror = function (message) { seen.push(String(message)); };\n"
      "function addScript(src) {\n"
      "  var s = document.createElement('script');\n"
      "  s.src = src;\n"
      "  s.onerror = function () { seen.push('error event of ' + src); };\n"
      "  document.head.appendChild(s);\n"
      "}\n"
      "function later() {\n";
  for (const ThrownError& error : kThrownErrors) script += "  " + std::string(error.code) + "\n";
  script += "  addScript('missing.js');\n}\n"
            "var n = 0;\n"
            "(function f() {\n"
            "  if (++n === 10) later();\n"
            "  if (n === 60) console.log('onerror saw: ' + seen.join(' | '));\n"
            "  requestAnimationFrame(f);\n"
            "})();\n";
  return script;
}

class ScriptErrors : public testing::TestWithParam<const char*> {};

TEST_P(ScriptErrors, EachIsWrittenOnceAndReachesWindowOnerror) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  dir.write("game/main.js", gameScript());
  dir.write("game/lib.js", "var libLoaded = true;\nerrInScriptFile();\n");
  int status = -1;
  std::string output = runProgramOutput(
      MORIX_PROGRAM, dir.file("game") + " --frames 90 --size 320x240 --thread-mode " + GetParam() +
                         " --cache " + dir.file("cache"),
      status);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  size_t onerror = output.find("onerror saw: ");
  ASSERT_NE(onerror, std::string::npos) << output;
  std::string seen = output.substr(onerror, output.find('\n', onerror) - onerror);
  EXPECT_EQ(countOf(output, "[alert] exception info: ["), std::size(kThrownErrors)) << output;
  for (const ThrownError& error : kThrownErrors) {
    std::string message = std::string("Can't find variable: ") + error.name;
    EXPECT_EQ(countOf(output, message + "]"), 1u) << error.name << "\n" << output;
    EXPECT_EQ(countOf(seen, message), 1u) << error.name << "\n" << seen;
  }
  EXPECT_EQ(countOf(output, "[alert] exception info: [Unhandled Promise Rejection: ReferenceError"), 2u) << output;
  EXPECT_EQ(countOf(output, "missing.js could not be loaded (HTTP 404)"), 1u) << output;
  EXPECT_EQ(countOf(seen, "error event of missing.js"), 1u) << seen;
}

INSTANTIATE_TEST_SUITE_P(ThreadModes, ScriptErrors, testing::Values("1", "2"));

} // namespace
} // namespace zelo::test
