// Every global the runtime gives a page is the page's to take, as a
// browser's window members are: declared again at the top level in each way
// a script may, assigned, deleted or redefined, while the runtime goes on
// answering the page through the references it kept. The names are read
// from the running program each time, so a global added later is searched
// as well.
#include "ProgramRun.h"
#include "ScratchDir.h"

#include <JavaScriptCore/JavaScript.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

std::set<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> found;
  for (std::string word; in >> word;) found.insert(word);
  return found;
}

// The globals the language itself has, read from a context of its own.
std::set<std::string> languageGlobals() {
  JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
  JSStringRef code = JSStringCreateWithUTF8CString("Object.getOwnPropertyNames(globalThis).join(' ')");
  JSStringRef text = JSValueToStringCopy(ctx, JSEvaluateScript(ctx, code, nullptr, nullptr, 0, nullptr), nullptr);
  std::string names(JSStringGetMaximumUTF8CStringSize(text), '\0');
  names.resize(JSStringGetUTF8CString(text, names.data(), names.size()) - 1);
  JSStringRelease(text);
  JSStringRelease(code);
  JSGlobalContextRelease(ctx);
  return words(names);
}

std::string runGame(ScratchDir& dir, int threadMode, int frames) {
  return runProgram(MORIX_PROGRAM, dir.path() + " --frames " + std::to_string(frames) + " --size 320x240 --thread-mode " +
                                       std::to_string(threadMode) + " --cache " + dir.file("cache"));
}

// The lines of the output that start with the prefix, without it.
std::vector<std::string> linesAfter(const std::string& output, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
  return found;
}

struct GlobalNames {
  std::vector<std::string> names;
  std::vector<std::string> fixed;
  // The runtime's private names a page can still delete or replace: the
  // runtime must not read them from the window once the page runs.
  std::vector<std::string> privateTakeable;
};

// The window's own names that are the runtime's: not the language's, not
// the runtime's private ones (a leading underscore: its plumbing and the
// state it keeps on the window), and not those a browser does not let a page
// take either (window, document, location, top). Fixed lists those that are
// not configurable.
GlobalNames readRuntimeGlobals(int threadMode) {
  ScratchDir dir;
  dir.write("main.js", "(function () { Object.getOwnPropertyNames(window).forEach(function (name) {\n"
                       "  console.log('GLOBAL ' + name + ' ' + Object.getOwnPropertyDescriptor(window, name).configurable);\n"
                       "}); })();\n");
  std::string output = runGame(dir, threadMode, 2);
  std::set<std::string> language = languageGlobals(), unforgeable{"window", "document", "location", "top"};
  GlobalNames globals;
  for (const std::string& line : linesAfter(output, "GLOBAL ")) {
    std::string name = line.substr(0, line.find(' '));
    if (language.count(name) || unforgeable.count(name)) continue;
    bool configurable = line.substr(name.size() + 1) == "true";
    if (name[0] == '_') {
      if (configurable && name.rfind("_morix", 0) == 0) globals.privateTakeable.push_back(name);
      continue;
    }
    globals.names.push_back(name);
    if (!configurable) globals.fixed.push_back(name);
  }
  return globals;
}

// The page keeps the runtime's functions it needs, then runs the script
// that takes every name, as a script element; once it has run, the runtime
// must still run a timer and frames, answer a request, make a WebGL context
// and clear it (read back from GL), fill a 2D canvas (read back), and report
// the page's errors, to the window's listeners as well.
const char* const kPage = R"(
var keep = { setTimeout: window.setTimeout, requestAnimationFrame: window.requestAnimationFrame,
             document: window.document, XMLHttpRequest: window.XMLHttpRequest, console: window.console };
var seen = [];
function note(what) {
  seen.push(what);
  if (seen.length === 6) keep.console.log('RUNTIME ANSWERS ' + seen.sort().join(' '));
}
window.addEventListener('error', function () { note('error'); });
function answer() {
  keep.setTimeout.call(window, function () { note('timer'); }, 10);
  var frames = 0;
  (function frame() { if (++frames === 3) note('frames'); else keep.requestAnimationFrame.call(window, frame); })();
  var request = new keep.XMLHttpRequest();
  request.open('GET', 'data.txt');
  request.onload = function () { if (request.responseText === 'kept') note('request'); };
  request.send();
  var canvas = keep.document.createElement('canvas');
  canvas.width = canvas.height = 4;
  var gl = canvas.getContext('webgl'), pixel = new Uint8Array(4);
  gl.clearColor(1, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
  if (pixel.join() === '255,0,0,255') note('webgl'); else keep.console.log('webgl read ' + pixel.join());
  var flat = keep.document.createElement('canvas'), context = flat.getContext('2d');
  if (context) {
    context.fillStyle = '#00ff00';
    context.fillRect(0, 0, 2, 2);
    if (context.getImageData(0, 0, 1, 1).data[1] === 255) note('2d');
  } else keep.console.log('no 2d context');
  keep.setTimeout.call(window, function () { throw new Error('the page still reports'); }, 0);
}
var taking = keep.document.createElement('script');
taking.src = 'take.js';
taking.addEventListener('load', answer);
keep.document.body.appendChild(taking);
)";

// Each way a script takes a name, as the text that takes them all; the
// declarations that leave the window's members as they are (let, const,
// class) are also made by the game's entry script itself, before all else.
struct Taking {
  const char* name;
  std::string (*script)(const std::vector<std::string>& names);
  bool inEntryScript = false;
};

std::string eachName(const std::vector<std::string>& names, const std::string& before, const std::string& after) {
  std::string text;
  for (const std::string& name : names) text += before + name + after + "\n";
  return text;
}

const Taking kTakings[] = {
    {"let", [](const std::vector<std::string>& n) { return eachName(n, "let ", " = 'page';"); }},
    {"const", [](const std::vector<std::string>& n) { return eachName(n, "const ", " = 'page';"); }},
    {"function", [](const std::vector<std::string>& n) { return eachName(n, "function ", "() { return 'page'; }"); }},
    {"class", [](const std::vector<std::string>& n) { return eachName(n, "class ", " {}"); }},
    {"let in the entry script", [](const std::vector<std::string>& n) { return eachName(n, "let ", " = 'page';"); },
     true},
    {"const in the entry script", [](const std::vector<std::string>& n) { return eachName(n, "const ", " = 1;"); },
     true},
    {"class in the entry script", [](const std::vector<std::string>& n) { return eachName(n, "class ", " {}"); },
     true},
    {"var", [](const std::vector<std::string>& n) { return eachName(n, "var ", " = 'page';"); }},
    {"assignment", [](const std::vector<std::string>& n) { return eachName(n, "window.", " = 'page';"); }},
    {"delete", [](const std::vector<std::string>& n) {
       std::string text;
       for (const std::string& name : n) text += "if (!delete window." + name + ") console.log('KEPT " + name + "');\n";
       return text;
     }},
    {"definition", [](const std::vector<std::string>& n) {
       return eachName(n, "Object.defineProperty(window, '", "', { get: function () { return 'page'; } });");
     }},
};

class RuntimeGlobals : public testing::TestWithParam<int> {};

TEST_P(RuntimeGlobals, EveryGlobalOfTheRuntimeIsThePagesToRedefine) {
  GlobalNames globals = readRuntimeGlobals(GetParam());
  ASSERT_GT(globals.names.size(), 200u) << "too few globals read to tell";
  std::string fixed;
  for (const std::string& name : globals.fixed) fixed += name + " ";
  EXPECT_EQ(fixed, "") << "not configurable";
  for (const Taking& taking : kTakings) {
    ScratchDir dir;
    std::vector<std::string> taken = globals.names;
    // Assigning or deleting also takes the private names left configurable.
    if (!taking.inEntryScript && (std::string(taking.name) == "assignment" || std::string(taking.name) == "delete"))
      taken.insert(taken.end(), globals.privateTakeable.begin(), globals.privateTakeable.end());
    std::string names = taking.script(taken);
    dir.write("main.js", (taking.inEntryScript ? names : "") + kPage);
    dir.write("data.txt", "kept");
    dir.write("take.js", taking.inEntryScript ? "" : names);
    std::string output = runGame(dir, GetParam(), 10);
    EXPECT_NE(output.find("RUNTIME ANSWERS 2d error frames request timer webgl"), std::string::npos) << taking.name << "\n"
                                                                                            << output;
    EXPECT_NE(output.find("exception info: [Error: the page still reports]"), std::string::npos) << taking.name;
    EXPECT_EQ(output.find("KEPT "), std::string::npos) << taking.name << "\n" << output;
    EXPECT_NE(output.find("morix: stopped after 10 frames, 1 alert"), std::string::npos) << taking.name << "\n"
                                                                                        << output;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, RuntimeGlobals, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
