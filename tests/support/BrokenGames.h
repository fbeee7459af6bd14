#pragma once
// Broken games as a newcomer writes them, for the morix program to run
// headless (tests/host) and in its window (tests/app): what standard error
// says of each, once, and the exit status a script or CI reads.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zelo::test {

struct BrokenGame {
  const char* name;
  const char* mainJs;      // nullptr: an empty folder
  const char* extraArgs;   // SHOT: a PNG path in a folder that does not exist;
                           // BELOWAFILE: a folder no one can make
  int exitStatus;
  std::vector<const char*> said;  // each once on standard error
  const char* file = "main.js";   // the name mainJs is written under
};

inline const BrokenGame kBrokenGames[] = {
    {"SyntaxError", "console.log('start');\nvar a = ;\n", "", 5,
     {"[alert] exception info: [SyntaxError: Unexpected token ';'", "main.js:2:9)"}},
    // The place is the script's own, however the loader called it: the
    // token the error names where it stopped, not where it first appears.
    {"SyntaxErrorAfterItsTokenInAString", "var s = ';;;'; f(1;\n", "", 5,
     {"[alert] exception info: [SyntaxError: Unexpected token ';'. Expected ')'", "main.js:1:19)"}},
    {"SyntaxErrorNamingNoToken", "var a;\nreturn a;\n", "", 5,
     {"[alert] exception info: [SyntaxError: ", "at line 2 (file://", "main.js:2)"}},
    {"ThrowAtStart", "console.log('start');\nfunction boot(){ undefinedThing.go(); }\nboot();\n", "", 6,
     {"[alert] exception info: [ReferenceError: Can't find variable: undefinedThing] at line 2 (",
      "main.js:2:32)"}},
    {"ThrowEveryFrame",
     "var n = 0;\nfunction f(){ requestAnimationFrame(f); n++; if (n > 10) player.move(); }\n"
     "requestAnimationFrame(f);\n",
     "", 0,
     {"[alert] exception info: [ReferenceError: Can't find variable: player] at line 2 (",
      "morix: this script error came "}},
    // A timer without a delay that a load handler set is part of the start;
    // one with a delay never is, however late the frames come.
    {"ThrowInLoadsTimer",
     "window.onload = function () { setTimeout(function () { loadTypo(); }); };\n", "", 6,
     {"[alert] exception info: [ReferenceError: Can't find variable: loadTypo]"}},
    {"ThrowInDelayedTimer", "setTimeout(function () { soonTypo(); }, 5);\n", "", 0,
     {"[alert] exception info: [ReferenceError: Can't find variable: soonTypo]"}},
    // The start's edge: what the script and its load handlers asked for
    // is part of it, what those ask for in turn and every answer of a
    // request (however soon it comes) are not.
    {"ThrowInScriptsFrame", "requestAnimationFrame(function () { frameTypo(); });\n", "", 6,
     {"[alert] exception info: [ReferenceError: Can't find variable: frameTypo]"}},
    {"ThrowInLoadsFrame",
     "document.addEventListener('DOMContentLoaded', function () {\n"
     "  requestAnimationFrame(function () { readyFrameTypo(); }); });\n",
     "", 6, {"[alert] exception info: [ReferenceError: Can't find variable: readyFrameTypo]"}},
    {"RejectionInTheScript", "Promise.resolve().then(function () { promiseTypo(); });\n", "", 6,
     {"[alert] exception info: [Unhandled Promise Rejection: ReferenceError: Can't find variable: promiseTypo]"}},
    {"ThrowInFramesFrame",
     "requestAnimationFrame(function () { requestAnimationFrame(function () { laterFrameTypo(); }); });\n", "", 0,
     {"[alert] exception info: [ReferenceError: Can't find variable: laterFrameTypo]"}},
    {"ThrowInTimersTimer",
     "setTimeout(function () { setTimeout(function () { laterTimerTypo(); }, 0); }, 0);\n", "", 0,
     {"[alert] exception info: [ReferenceError: Can't find variable: laterTimerTypo]"}},
    {"ThrowInFetchAnswer", "fetch('main.js').then(function () { fetchTypo(); });\n", "", 0,
     {"[alert] exception info: [Unhandled Promise Rejection: ReferenceError: Can't find variable: fetchTypo]"}},
    {"ThrowInXhrAnswer",
     "var x = new XMLHttpRequest(); x.open('GET', 'main.js');\n"
     "x.onload = function () { xhrTypo(); }; x.send();\n",
     "", 0, {"[alert] exception info: [ReferenceError: Can't find variable: xhrTypo]"}},
    {"ThrowInImageAnswer",
     "var i = new Image(); i.onload = function () { imageTypo(); };\n"
     "i.src = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';\n",
     "", 0, {"[alert] exception info: [ReferenceError: Can't find variable: imageTypo]"}},
    {"EmptyFolder", nullptr, "", 4, {"apploader: no game script at "}},
    {"OnlyAWebPage", "<script src=\"game.js\"></script>\n", "", 4,
     {"(it has no index.js or main.js; its index.html is not read)"}, "index.html"},
    {"UnwritableScreenshot", "console.log('fine');\n", "--screenshot SHOT", 7, {"morix: cannot write "}},
    // Every picture would fail alike: the first failure is told, once.
    {"UnwritableFrames", "console.log('fine');\n", "--screenshot-every 1 BELOWAFILE", 7,
     {"morix: cannot write ", "morix: --screenshot-every takes no more pictures"}},
};

inline size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Runs the game through the program (mode: "" or " --window") and checks
// its output and exit status.
inline void expectBrokenGameReported(const BrokenGame& game, const std::string& mode) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.file("game"));
  if (game.mainJs) dir.write(std::string("game/") + game.file, game.mainJs);
  std::string extra = game.extraArgs;
  if (auto at = extra.find("SHOT"); at != std::string::npos)
    extra.replace(at, 4, dir.file("no-such-folder/shot.png"));
  if (auto at = extra.find("BELOWAFILE"); at != std::string::npos)
    extra.replace(at, 10, dir.file("game/" + std::string(game.file)) + "/pictures");
  int status = -1;
  std::string output = runProgramOutput(
      MORIX_PROGRAM, dir.file("game") + " --frames 40 --size 320x240 --cache " + dir.file("cache") +
                         mode + " " + extra,
      status);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), game.exitStatus) << output;
  EXPECT_EQ(output.find("running headless"), std::string::npos) << output;
  for (const char* text : game.said) EXPECT_EQ(countOf(output, text), 1u) << text << "\n" << output;
}

inline std::string brokenGameName(const testing::TestParamInfo<BrokenGame>& info) { return info.param.name; }

} // namespace zelo::test
