// Games that attack the GL command stream, run by the morix program: each
// writes raw commands into its own root encoder, reads the error through
// "zelogl".getErrorEx and prints it; the program must answer the error and
// keep running to its last frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include "ScratchDir.h"

namespace zelo::test {
namespace {

// Writes GL command streams from JavaScript, runs each as a game in a process of its own and
// searches the printed output for the expected lines. A body from kCases is appended to this
// prelude, runGame starts the program on it, and expectCase checks exit status and output. Because
// the game has its own process, a crash there fails one case and leaves the test program running.
// Within a body, each say comes after the commands whose error it prints. The last test spawns the
// program directly, as it must signal it in mid-run.
const char* const kPrelude = R"JS(
var W = new Int32Array(1 << 16); W[0] = 1;
var B = new Uint8Array(W.buffer);
var root = webglPlus.createArrayBufferRef(W, 1, false, 0);
zelogl.setRootCommandEncoder(root.id);
function op(code) {
  W[W[0]++] = code;
  for (var i = 1; i < arguments.length; i++) W[W[0]++] = arguments[i];
}
function block(code, ints, bytes) {
  op.apply(null, [code].concat(ints, [bytes.length]));
  B.set(bytes, W[0] * 4);
  W[0] += (bytes.length + 3) >> 2;
}
function text(s) {
  var b = new Uint8Array(s.length + 1);
  for (var i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
  return b;
}
function say(name, value) { console.log('CASE ' + name + ' ' + value); }
var ARRAY = 0x8892, ELEMENTS = 0x8893, STATIC = 0x88E4, FLOAT = 0x1406, TEX = 0x0DE1;
// Program id with shaders id + 1 and id + 2, attribute aPos at 0 (and aMove
// at 1 when asked), in use.
function program(id, withMove) {
  op(161, id + 1, 0x8B31);
  block(221, [id + 1], text(withMove
    ? 'attribute vec4 aPos; attribute vec4 aMove; void main() { gl_Position = aPos + aMove; gl_PointSize = 1.0; }'
    : 'attribute vec4 aPos; void main() { gl_Position = aPos; gl_PointSize = 1.0; }'));
  op(154, id + 1);
  op(161, id + 2, 0x8B30);
  block(221, [id + 2], text('precision mediump float; void main() { gl_FragColor = vec4(1.0); }'));
  op(154, id + 2);
  op(159, id); op(133, id, id + 1); op(133, id, id + 2);
  block(134, [id, 0], text('aPos'));
  if (withMove) block(134, [id, 1], text('aMove'));
  op(214, id); op(251, id);
}
function buffer(id, target, bytes) { op(157, id); op(135, target, id); op(145, target, bytes, STATIC); }
)JS";

// The status is in the form pclose returns, where 0 means a normal exit with code 0. It stays -1
// when the pipe could not be opened, so the check for 0 fails then too.
struct Run {
  std::string output;
  int status = -1;
};

// The game directory stays in scope until pclose has returned, so the program has its files for
// the whole run.
Run runGame(const std::string& body, const std::string& args) {
  ScratchDir game;
  // W[0] in the prelude is the index of the next free word and starts at 1: op(176, 4, 0, 3)
  // stores four words and moves it to 5. A block also stores its byte length and rounds its data
  // up to whole words, so 5 bytes take (5 + 3) >> 2 = 2 words.
  game.write("main.js", std::string(kPrelude) + body);
  // A shell splits this line, so the paths must hold no spaces or shell characters. Five frames
  // leave room for the loading frame and the four callbacks of
  // frameCapsHoldAcrossSynchronousCalls. Standard error joins the output, so a message is found
  // whichever stream it went to.
  std::string command = std::string(MORIX_PROGRAM) + " " + game.path() + " --frames 5 " + args +
                        " 2>&1";
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[4096];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, n);
  // Called only after the output has been read to its end; waiting earlier could hang on a program
  // blocked by a full pipe.
  run.status = pclose(pipe);
  return run;
}

// Describes one game and what it must print. Each run starts from a new directory and a new
// process, so cases do not depend on their order in the table.
struct Case {
  // Becomes part of the test's name, so it must be unique and use only letters and digits, or
  // underscores.
  const char* name;
  // In the first case buffer 11 holds 64 bytes and attribute 0 reads four floats, 16 bytes, per
  // vertex. That makes 64 / 16 = 4 vertices, so a count of 4 answers 0 and a count of 5 answers
  // 1282.
  const char* body;
  // Lines are searched for as substrings, in no particular order, and may come from the program
  // itself. "cut the frame after 4194304 commands" is one such line: 220 batches of 20000 make
  // 4400000 commands, which passes that cap.
  const char* expected; // every line must appear
  // When true, the case runs once in each thread mode and the option is added after args, so args
  // must not name a mode as well.
  bool bothModes;
  // Options placed on the command line as written. With bothModes false and no mode given here,
  // the program picks its own thread mode.
  const char* args;
};

// GL error numbers: INVALID_ENUM 1280, INVALID_VALUE 1281, INVALID_OPERATION 1282, OUT_OF_MEMORY 1285.
const Case kCases[] = {
    {"attributeOfADeletedBufferIsNotAClientAddress", R"JS(
program(1);
buffer(10, ARRAY, 64);
op(261, 0, 4, FLOAT, 0, 0, 0x41414140); op(179, 0);
op(164, 10);
buffer(11, ARRAY, 64);
op(176, 4, 0, 3);
say('deleted', zelogl.getErrorEx());
op(261, 0, 4, FLOAT, 0, 0, 0); op(176, 4, 0, 4);
say('valid', zelogl.getErrorEx());
op(176, 4, 0, 5);
say('pastTheEnd', zelogl.getErrorEx());
)JS",
     "CASE deleted 1282\nCASE valid 0\nCASE pastTheEnd 1282\n", true, ""},

    {"elementDrawsStayInsideTheirBuffers", R"JS(
program(1);
op(179, 0);
buffer(12, ELEMENTS, 0);
op(177, 4, 3, 0x1403, 0);
say('noPointer', zelogl.getErrorEx());
buffer(13, ARRAY, 48);
op(261, 0, 4, FLOAT, 0, 0, 0);
op(177, 4, 3, 0x1403, 0);
say('emptyIndices', zelogl.getErrorEx());
op(157, 14); op(135, ELEMENTS, 14);
block(146, [ELEMENTS, STATIC], new Uint8Array(new Uint16Array([0, 1, 2, 1000]).buffer));
op(177, 4, 3, 0x1403, 0);
say('inRange', zelogl.getErrorEx());
op(177, 4, 3, 0x1403, 2);
say('indexPastVertices', zelogl.getErrorEx());
op(177, 4, 3, 0x1403, 4);
say('rangePastIndices', zelogl.getErrorEx());
)JS",
     "CASE noPointer 1282\nCASE emptyIndices 1282\nCASE inRange 0\n"
     "CASE indexPastVertices 1282\nCASE rangePastIndices 1282\n",
     true, ""},

    {"instancedDrawsStayInsideTheirBuffers", R"JS(
program(1, true);
buffer(50, ARRAY, 48);
op(261, 0, 4, FLOAT, 0, 0, 0); op(179, 0);
buffer(51, ARRAY, 32);
op(261, 1, 4, FLOAT, 0, 0, 0); op(179, 1); op(272, 1, 1);
op(273, 4, 0, 3, 2);
say('fits', zelogl.getErrorEx());
op(273, 4, 0, 3, 3);
say('instancePastTheEnd', zelogl.getErrorEx());
op(272, 1, 2); op(273, 4, 0, 3, 4);
say('divisorStretches', zelogl.getErrorEx());
)JS",
     "CASE fits 0\nCASE instancePastTheEnd 1282\nCASE divisorStretches 0\n", true, ""},

    {"hugeDrawWithNoArrayIsRefused", R"JS(
program(1);
op(176, 0, 0, 0x7fffffff);
say('huge', zelogl.getErrorEx());
op(176, 0, -1, 3);
say('negativeFirst', zelogl.getErrorEx());
)JS",
     "CASE huge 1285\nCASE negativeFirst 1281\n", true, ""},

    {"flippedUploadWithANegativeWidth", R"JS(
op(215, 0x9240, 1);
op(162, 20); op(138, TEX, 20);
block(265, [TEX, 0, 0x1908, -4, 4, 0, 0x1908, 0x1401], new Uint8Array(64));
say('flip', zelogl.getErrorEx());
)JS",
     "CASE flip 1281\n", true, ""},

    {"flippedUploadsOfNoWidthOrHeight", R"JS(
op(215, 0x9240, 1);
op(162, 21); op(138, TEX, 21);
block(265, [TEX, 0, 0x1908, 0, 4, 0, 0x1908, 0x1401], new Uint8Array(16));
say('zeroWidth', zelogl.getErrorEx());
block(265, [TEX, 0, 0x1908, 4, 0, 0, 0x1908, 0x1401], new Uint8Array(16));
say('zeroHeight', zelogl.getErrorEx());
block(265, [TEX, 0, 0x1908, 0, 4, 0, 0x1908, 0x1401], new Uint8Array(0));
say('zeroWidthNoBytes', zelogl.getErrorEx());
)JS",
     "CASE zeroWidth 0\nCASE zeroHeight 0\nCASE zeroWidthNoBytes 0\n", true, ""},

    {"queriesWithManyValuesFitTheirStorage", R"JS(
op(162, 20); op(138, TEX, 20);
say('border', zelogl.getTexParameterEx(TEX, 0x1004));
say('formats', zelogl.getFloatv(0x86A3) >= 0);
say('formatsBool', typeof zelogl.getBooleanv(0x86A3));
)JS",
     "CASE border 0\nCASE formats true\nCASE formatsBool boolean\n", false, "--thread-mode 1"},

    {"everyQueryIsSizedBeforeGLAnswers", R"JS(
op(162, 20); op(138, TEX, 20);
var count = zelogl.queryGL(1, 0x86A2, 0, 0)[0];
say('formats', zelogl.queryGL(1, 0x86A3, 0, 0).length === Math.max(1, count));
say('formatFloats', zelogl.queryGL(2, 0x86A3, 0, 0).length === Math.max(1, count));
say('formatsError', zelogl.getErrorEx());
say('viewport', zelogl.queryGL(1, 0x0BA2, 0, 0).length);
say('unknownName', zelogl.queryGL(1, 0x1234, 0, 0).length + ' ' + zelogl.getErrorEx());
say('borderColour', zelogl.queryGL(12, TEX, 0x1004, 0).length + ' ' + zelogl.getErrorEx());
say('currentAttrib', zelogl.queryGL(7, 0, 0x8626, 0).length);
say('unknownKind', zelogl.queryGL(99, 0, 0, 0).length + ' ' + zelogl.getErrorEx());
say('getParameter', (zelogl.getParameter(0x86A3) >= 0) + ' ' + zelogl.getErrorEx());
say('getParameterUnknown', zelogl.getParameter(0x0B00) + ' ' + zelogl.getErrorEx());
say('programUnknown', zelogl.getProgramParameterEx('void main() { gl_Position = vec4(0.0); }',
    'void main() {}', '', 0x8267) + ' ' + zelogl.getErrorEx());
say('runsOn', zelogl.getErrorEx());
)JS",
     "CASE formats true\nCASE formatFloats true\nCASE formatsError 0\nCASE viewport 4\n"
     "CASE unknownName 0 1280\nCASE borderColour 0 1280\nCASE currentAttrib 4\n"
     "CASE unknownKind 0 1280\nCASE getParameter true 0\nCASE getParameterUnknown 0 1280\n"
     "CASE programUnknown 0 1280\nCASE runsOn 0\n",
     true, ""},

    {"selfRunningListsAreCutWithTheFrame", R"JS(
var L = new Int32Array(17); L[0] = 17;
var list = webglPlus.createArrayBufferRef(L, 1, false, 0);
for (var i = 0; i < 8; i++) { L[1 + 2 * i] = 6; L[2 + 2 * i] = list.id; }
op(6, list.id);
say('nested', zelogl.getErrorEx());
)JS",
     "cut the frame after\nCASE nested 0\n", false, "--thread-mode 1"},

    {"frameCapsHoldAcrossSynchronousCalls", R"JS(
program(1);
// Rasterizer discard: the draws count against the frame as any draw does,
// but software GL does not shade their 64 Mi points (many seconds).
op(178, 0x8C89);
for (var i = 0; i < 8; i++) { op(176, 0, 0, 1 << 24); say('draw' + i, zelogl.getErrorEx()); }
// The first callback may share the loading frame.
var frames = [function () {}, function () {
  op(176, 0, 0, 3);
  say('nextFrame', zelogl.getErrorEx());
}, function () {
  for (var batch = 0; batch < 220; batch++) {
    for (var i = 0; i < 20000; i++) op(215, 0x0CF5, 4);
    zelogl.getErrorEx();
  }
  say('flooded', 1);
}, function () {
  op(176, 0, 0, 3);
  say('afterFlood', zelogl.getErrorEx());
}];
function frame() {
  if (frames.length) frames.shift()();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
)JS",
     "CASE draw3 0\nCASE draw4 1285\nCASE draw7 1285\nCASE nextFrame 0\n"
     "cut the frame after 4194304 commands\nCASE flooded 1\nCASE afterFlood 0\n",
     true, ""},

    {"idsOfOneKindNeverBindAnother", R"JS(
buffer(40, ARRAY, 16);
op(138, TEX, 40);
say('textureFromBuffer', zelogl.getErrorEx());
op(268, 40);
say('vertexArrayFromBuffer', zelogl.getErrorEx());
op(135, 0x88EC, 40);
say('unpackTarget', zelogl.getErrorEx());
)JS",
     "CASE textureFromBuffer 1282\nCASE vertexArrayFromBuffer 1282\nCASE unpackTarget 1280\n", true,
     ""},

    {"viewportsPastIntRange", R"JS(
op(262, 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff);
op(220, -0x80000000, 0, 0x7fffffff, 0x7fffffff);
say('huge', zelogl.getErrorEx());
op(262, 0, 0, -1, 4);
say('negative', zelogl.getErrorEx());
)JS",
     "CASE huge 0\nCASE negative 1281\n", true, ""},

    {"memoryPastTheBudgetIsOutOfMemory", R"JS(
buffer(30, ARRAY, 0x7fffffff);
say('bigBuffer', zelogl.getErrorEx());
op(162, 31); op(138, TEX, 31);
block(265, [TEX, 0, 0x1908, 8192, 8192, 0, 0x1908, 0x1401], new Uint8Array(0));
say('bigTexture', zelogl.getErrorEx());
say('bigReadback', zelogl.readPixels(0, 0, 16384, 16384, 0x1908, FLOAT).byteLength);
say('readbackError', zelogl.getErrorEx());
op(145, ARRAY, 1 << 20, STATIC);
say('stillRunning', zelogl.getErrorEx());
)JS",
     "CASE bigBuffer 1285\nCASE bigTexture 1285\nCASE bigReadback 0\nCASE readbackError 1285\n"
     "CASE stillRunning 0\n",
     true, "--memory-budget 64"},

    // Renderbuffers pay what their format takes, four bytes a pixel here:
    // 64 MiB each fit the budget, 256 MiB of depth and stencil do not.
    {"renderbuffersPayForTheirFormat", R"JS(
var gl = document.createElement('canvas').getContext('webgl');
function storage(name, format, side) {
  gl.bindRenderbuffer(gl.RENDERBUFFER, gl.createRenderbuffer());
  gl.renderbufferStorage(gl.RENDERBUFFER, format, side, side);
  say(name, gl.getError());
}
storage('rgba4', gl.RGBA4, 4096);
storage('depthStencil', gl.DEPTH_STENCIL, 4096);
storage('past', gl.DEPTH_STENCIL, 8192);
)JS",
     "CASE rgba4 0\nCASE depthStencil 0\nCASE past 1285\n", false, "--memory-budget 256"},

    // Storage of 1024 x 1024 for all levels: a cube map's six faces pass a
    // budget that one flat texture's levels fit.
    {"cubeStoragePaysForItsSixFaces", R"JS(
var CUBE = 0x8513, RGBA8 = 0x8058;
op(162, 40); op(138, CUBE, 40);
op(276, CUBE, 11, RGBA8, 1024, 1024);
say('cube', zelogl.getErrorEx());
op(162, 41); op(138, TEX, 41);
op(276, TEX, 11, RGBA8, 1024, 1024);
say('flat', zelogl.getErrorEx());
)JS",
     "CASE cube 1285\nCASE flat 0\n", false, "--memory-budget 64"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Carries no state; all that a test needs comes from its Case.
class HostileStream : public ::testing::TestWithParam<Case> {};

// The mode text starts with a space because it is glued to args: "--memory-budget 64" and "
// --thread-mode 1" must stay separate words. The checks are EXPECTs, so one run reports each
// missing line.
void expectCase(const Case& c, const std::string& mode) {
  Run run = runGame(c.body, std::string(c.args) + mode);
  // A game that prints all its lines and then crashes or exits with an error still fails here.
  EXPECT_EQ(run.status, 0) << run.output;
  std::string expected = c.expected;
  size_t from = 0;
  while (from < expected.size()) {
    // Every expected text must end in a newline. Otherwise end is npos, end + 1 wraps round to 0
    // and the loop starts over without end.
    size_t end = expected.find('\n', from);
    std::string line = expected.substr(from, end - from);
    EXPECT_NE(run.output.find(line), std::string::npos) << "missing '" << line << "'\n"
                                                         << run.output;
    from = end + 1;
  }
}

// A failure in thread mode 1 does not stop the run in mode 2, so one test can show whether both
// modes are affected.
TEST_P(HostileStream, AnswersTheErrorAndRunsOn) {
  const Case& c = GetParam();
  if (c.bothModes) {
    expectCase(c, " --thread-mode 1");
    expectCase(c, " --thread-mode 2");
  } else {
    // One run only, with just the options the case brings.
    expectCase(c, "");
  }
}

// Each row of kCases becomes a test of its own, so a single game can be run by filtering on its
// name.
INSTANTIATE_TEST_SUITE_P(Games, HostileStream, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame the driver takes seconds over: SIGTERM still ends the program
// within the stop limit, with one line that says why.
TEST(HostileFrame, StopIsNotHeldByABusyGLThread) {
  // Each frame draws 4 * 2^24 = 67108864 points, the same total that draw0 to draw3 of the frame
  // cap case reach without an error. Rasterizer discard is not switched on here, so the driver
  // does shade them. The word "busy" is printed once the draws are written into the stream.
  ScratchDir game;
  game.write("main.js", std::string(kPrelude) + R"JS(
program(1);
function frame() {
  for (var i = 0; i < 4; i++) op(176, 0, 0, 1 << 24);
  say('busy', 1);
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
)JS");
  // A file, unlike a pipe, can be read again and again while the program runs and never fills up
  // and blocks it.
  std::string log = game.file("log.txt");
  // Kept in named strings because argv below holds pointers into them until the spawn.
  std::string program = MORIX_PROGRAM;
  std::string dir = game.path();
  // There is no --frames here, so the arguments set no end to the run before the signal comes. The
  // closing nullptr marks the end of the list for posix_spawn.
  const char* argv[] = {program.c_str(), dir.c_str(), "--thread-mode", "1", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0644);
  // Must follow the open: the actions run in order, and copying first would send standard error to
  // the test's own output and not to the log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  // Starts the program without a shell between, so pid is the program itself and the signal
  // reaches it directly. The call returns an error number, with 0 for success.
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ),
            0);
  posix_spawn_file_actions_destroy(&actions);
  // Once the first busy frame was written, the GL thread is about to run it.
  for (int i = 0; i < 300 && ScratchDir::read(log).find("CASE busy") == std::string::npos; ++i) {
    // Gives the program up to 300 * 100 ms = 30 s to start. If the line never comes, the test goes
    // on and the checks at the end decide.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Time for the GL thread to get into the draws; a signal sent while it is idle could end the
  // program without the message looked for below.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // 100 rounds of 100 ms make the 10 s named in the failure message.
  for (int i = 0; i < 100 && ended == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // With WNOHANG this gives 0 while the program still runs and its pid once it has ended, so any
    // other value than 0 leaves the loop.
    ended = waitpid(pid, &status, WNOHANG);
  }
  // Ends a program that outlived the wait and collects it, so that no process is left behind.
  if (ended == 0) {
    kill(pid, SIGKILL);
    // The result is not stored in ended, which stays 0 and makes the next check fail.
    waitpid(pid, &status, 0);
  }
  EXPECT_EQ(ended, pid) << "still running 10 s after SIGTERM";
  // Ending in time is not enough: the message shows that the stop did run into its limit while the
  // GL thread was busy. The exit status is not compared.
  EXPECT_NE(ScratchDir::read(log).find("the stop did not finish within"), std::string::npos)
      << ScratchDir::read(log);
}

} // namespace
} // namespace zelo::test
