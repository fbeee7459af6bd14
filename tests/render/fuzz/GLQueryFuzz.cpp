// libFuzzer target: every way a game asks GL a question ("zelogl".queryGL,
// its getters, and the WebGL context's get* methods), in a whole engine
// (thread mode 1, headless GL). The input picks a query and its arguments:
// names GL knows, names next to them, and raw 16-bit names around GL's
// ranges; each input runs as one script and one frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzEngine.h"
#include "FuzzInit.h"

namespace {

using namespace zelo;

struct Query {
  const char* call; // the arguments follow
  int arity;
};

const Query kQueries[] = {
    {"zelogl.queryGL", 4},
    {"zelogl.getParameter", 1},
    {"zelogl.getIntegerv", 1},
    {"zelogl.getFloatv", 1},
    {"zelogl.getBooleanv", 1},
    {"zelogl.getIntegerArrayv", 1},
    {"zelogl.getFloatArrayv", 1},
    {"zelogl.getTexParameterEx", 2},
    {"zelogl.getBufferParameterEx", 2},
    {"zelogl.getRenderbufferParameterEx", 2},
    {"zelogl.getFramebufferAttachmentParameter", 3},
    {"zelogl.getVertexAttribEx", 2},
    {"zelogl.getVertexAttribExfv", 2},
    {"zelogl.getVertexAttribOffset", 2},
    {"zelogl.getProgramParameterEx(o.vs, o.fs, '', ", 1},
    {"zelogl.getShaderParameter(o.vs, 0x8B31, ", 1},
    {"zelogl.getErrorEx", 0},
    {"gl.getParameter", 1},
    {"gl.getTexParameter", 2},
    {"gl.getBufferParameter", 2},
    {"gl.getRenderbufferParameter", 2},
    {"gl.getFramebufferAttachmentParameter", 3},
    {"gl.getVertexAttrib", 2},
    {"gl.getProgramParameter(o.program, ", 1},
    {"gl.getShaderParameter(o.shader, ", 1},
    {"gl.getError", 0},
};

// Names with many values or a count read first, targets, and their
// neighbours; the rest of the input's name space comes from raw words.
const char* const kValues[] = {
    "0", "1", "2", "3", "7", "9", "10", "12", "13", "16", "-1", "0x7fffffff", "-0x80000000",
    "0x86A2", "0x86A3", "0x86A4", "0x87FE", "0x87FF", "0x8DF8", "0x8DF9", "0x0BA2", "0x0C10",
    "0x0C22", "0x0C23", "0x8005", "0x0B70", "0x846D", "0x846E", "0x0D3A", "0x1004", "0x8267",
    "0x92BE", "0x9381", "0x8626", "0x8645", "0x8B82", "0x8B84", "0x0DE1", "0x8513", "0x8892",
    "0x8893", "0x8D40", "0x8D41", "0x8CE0", "0x8D00", "0x8CA6", "0x8CD0", "0x8CD1", "0x2800",
    "0x84FF", "0x8764", "0x8D42", "0x821D", "o.programId", "o.locationId", "null", "NaN"};

class QueryScript {
public:
  QueryScript(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  std::string build() {
    std::string js = "(function () { var gl = __fuzz.gl, o = __fuzz.o;\n";
    while (m_at < m_size) js += "try { " + call() + "; } catch (e) {}\n";
    return js + "})();\n";
  }

private:
  uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

  std::string value() {
    uint8_t pick = next();
    constexpr size_t kNamed = sizeof kValues / sizeof kValues[0];
    if (pick < kNamed) return kValues[pick];
    // A raw name: the high byte steers it into GL's 0x0000, 0x8000 and
    // 0x9000 ranges, where the real names live.
    unsigned word = (static_cast<unsigned>(next()) << 8) | next();
    if (pick & 1) word |= 0x8000;
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", word);
    return text;
  }

  std::string call() {
    const Query& q = kQueries[next() % (sizeof kQueries / sizeof kQueries[0])];
    std::string text = q.call;
    bool open = text.back() == ' ';
    if (!open) text += "(";
    for (int a = 0; a < q.arity; ++a) {
      if (a) text += ", ";
      text += value();
    }
    return text + ")";
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

const char* const kGame = R"JS(
var canvas = document.createElement('canvas');
canvas.width = 64; canvas.height = 64;
var gl = canvas.getContext('webgl');
var o = {};
o.vs = 'attribute vec4 p; void main() { gl_Position = p; }';
o.fs = 'precision mediump float; uniform mat4 m; void main() { gl_FragColor = m[0]; }';
o.shader = gl.createShader(gl.VERTEX_SHADER);
gl.shaderSource(o.shader, o.vs);
gl.compileShader(o.shader);
var fs = gl.createShader(gl.FRAGMENT_SHADER);
gl.shaderSource(fs, o.fs);
gl.compileShader(fs);
o.program = gl.createProgram();
gl.attachShader(o.program, o.shader); gl.attachShader(o.program, fs);
gl.linkProgram(o.program); gl.useProgram(o.program);
o.programId = o.program._id;
o.locationId = gl.getUniformLocation(o.program, 'm')._id;
var buffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(16), gl.STATIC_DRAW);
gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 0, 0);
gl.enableVertexAttribArray(0);
var texture = gl.createTexture();
gl.bindTexture(gl.TEXTURE_2D, texture);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4, 4, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
var framebuffer = gl.createFramebuffer();
gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
var renderbuffer = gl.createRenderbuffer();
gl.bindRenderbuffer(gl.RENDERBUFFER, renderbuffer);
gl.renderbufferStorage(gl.RENDERBUFFER, gl.DEPTH_COMPONENT16, 4, 4);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.DEPTH_ATTACHMENT, gl.RENDERBUFFER, renderbuffer);
this.__fuzz = { gl: gl, o: o };
function frame() { requestAnimationFrame(frame); }
requestAnimationFrame(frame);
)JS";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzEngine* engine = new FuzzEngine("gl-query-fuzz", kGame);
  engine->run(QueryScript(data, size).build());
  return 0;
}
