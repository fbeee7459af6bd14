// libFuzzer target: the WebGL layer's entry points, called by a game in a
// whole engine (thread mode 1, headless GL) as the morix program sets it up.
// The input picks methods of the context and their arguments from values
// WebGL treats specially, the game's objects and typed arrays; each input
// runs as one script and one frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzEngine.h"
#include "FuzzInit.h"

namespace {

using namespace zelo;

// Turns the input bytes into JavaScript that calls WebGL methods, and runs it in an engine that is
// kept between inputs. One byte picks a row of kMethods, and the arity in that row says how many
// further bytes pick arguments from kValues. The game in kGame runs first and publishes its
// context and objects as __fuzz, which the generated scripts read.
struct Method {
  const char* name;
  int arity;
};

// Rows are picked by position, so inserting or reordering them changes what a stored input does.
// One byte makes the pick, which limits the table to 256 useful rows.
const Method kMethods[] = {
    {"activeTexture", 1}, {"attachShader", 2}, {"bindAttribLocation", 3}, {"bindBuffer", 2},
    {"bindFramebuffer", 2}, {"bindRenderbuffer", 2}, {"bindTexture", 2}, {"blendColor", 4},
    {"blendEquation", 1}, {"blendFunc", 2}, {"bufferData", 3}, {"bufferSubData", 3},
    {"checkFramebufferStatus", 1}, {"clear", 1}, {"clearColor", 4}, {"colorMask", 4},
    {"compileShader", 1}, {"compressedTexImage2D", 7}, {"copyTexImage2D", 8},
    {"copyTexSubImage2D", 8}, {"createBuffer", 0}, {"createTexture", 0}, {"cullFace", 1},
    {"deleteBuffer", 1}, {"deleteTexture", 1}, {"deleteProgram", 1}, {"deleteFramebuffer", 1},
    {"deleteRenderbuffer", 1}, {"depthFunc", 1}, {"depthRange", 2}, {"disable", 1},
    {"disableVertexAttribArray", 1}, {"drawArrays", 3}, {"drawElements", 4}, {"enable", 1},
    {"enableVertexAttribArray", 1}, {"framebufferRenderbuffer", 4},
    {"framebufferTexture2D", 5}, {"generateMipmap", 1}, {"getError", 0}, {"getParameter", 1},
    {"getUniformLocation", 2}, {"lineWidth", 1}, {"linkProgram", 1}, {"pixelStorei", 2},
    {"readPixels", 7}, {"renderbufferStorage", 4}, {"scissor", 4}, {"shaderSource", 2},
    {"stencilFunc", 3}, {"stencilOp", 3}, {"texImage2D", 9}, {"texParameteri", 3},
    {"texSubImage2D", 9}, {"uniform1f", 2}, {"uniform4fv", 2}, {"uniformMatrix4fv", 3},
    {"useProgram", 1}, {"vertexAttrib4f", 5}, {"vertexAttribPointer", 6}, {"viewport", 4},
};

// Each entry is JavaScript source pasted in as it stands: 'a' carries its own quotes, and an array
// expression makes a new array at each use. An "o." entry needs a property of that name set in
// kGame, or it is merely undefined.
const char* const kValues[] = {
    "0", "1", "2", "3", "4", "-1", "16", "255", "256", "4096", "16384", "0x7fffffff",
    "-0x80000000", "0x8892", "0x8893", "0x88E4", "0x0DE1", "0x8513", "0x1401", "0x1403",
    "0x1406", "0x1908", "0x1907", "0x8D40", "0x8D41", "0x8CE0", "0x8D00", "0x84C0", "0x2800",
    "0x9240", "0x0CF5", "0x0B71", "0x4000", "0x41414140", "0.5", "NaN", "1e10", "null",
    "undefined", "'a'", "o.buffer", "o.elements", "o.texture", "o.program", "o.framebuffer",
    "o.renderbuffer", "o.location", "o.vertexShader", "new Float32Array(16)",
    "new Uint8Array(64)", "new Uint16Array([0, 1, 2, 60000])", "new ArrayBuffer(8)", "[]",
    "'void main() {}'"};

// Bytes 3, 13, 40 pick bindBuffer with two arguments and give "try { gl.bindBuffer(0x8892,
// o.buffer); } catch (e) {}".
std::string script(const uint8_t* data, size_t size) {
  // Empty input leaves this function without calls, which is still a valid script.
  std::string js = "(function () { var gl = __fuzz.gl, o = __fuzz.o;\n";
  size_t i = 0;
  // Past the end it returns 0, so a call cut short is filled up with kValues[0] and the script
  // still parses.
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const Method& m = kMethods[next() % (sizeof kMethods / sizeof kMethods[0])];
    // Each call has its own try, so one that throws does not keep the later ones from running.
    js += "try { gl.";
    js += m.name;
    js += "(";
    for (int a = 0; a < m.arity; ++a) {
      if (a) js += ", ";
      js += kValues[next() % (sizeof kValues / sizeof kValues[0])];
    }
    js += "); } catch (e) {}\n";
  }
  return js + "})();\n";
}

// The program is linked before its uniform location is asked for, as WebGL requires. The frame
// callback requests itself again, so frames keep coming after the game has loaded.
const char* const kGame = R"JS(
var canvas = document.createElement('canvas');
canvas.width = 64; canvas.height = 64;
var gl = canvas.getContext('webgl');
var o = {};
o.buffer = gl.createBuffer(); o.elements = gl.createBuffer(); o.texture = gl.createTexture();
o.framebuffer = gl.createFramebuffer(); o.renderbuffer = gl.createRenderbuffer();
o.vertexShader = gl.createShader(gl.VERTEX_SHADER);
gl.shaderSource(o.vertexShader, 'attribute vec4 p; void main() { gl_Position = p; }');
gl.compileShader(o.vertexShader);
var fs = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(fs, 'precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }');
gl.compileShader(fs);
o.program = gl.createProgram();
gl.attachShader(o.program, o.vertexShader); gl.attachShader(o.program, fs);
gl.linkProgram(o.program); gl.useProgram(o.program);
o.location = gl.getUniformLocation(o.program, 'c');
this.__fuzz = { gl: gl, o: o };
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input and never deleted; later inputs skip the start-up and meet whatever
  // state the earlier ones left in the engine.
  static FuzzEngine* engine = new FuzzEngine("webgl-fuzz", kGame);
  engine->run(script(data, size), 2);
  return 0;
}
