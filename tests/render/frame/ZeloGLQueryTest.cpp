// "zelogl" from script: buffer registration, state and program queries,
// shader logs and read-back, in both thread modes.
#include "GLEngine.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <thread>

#include "JMMorix.h"

namespace zelo::test {
namespace {

// Runs scripts in a GLEngine and checks what "zelogl" and "morix" calls hand back to them. Each
// script reports through an alert, which the C++ side waits for and compares. The query script
// gathers its answers in `out` and joins them with '|', so the order of the pushes and the
// expected string have to change together. The last test drives frames by hand in thread mode 2
// until only a query is left waiting, then stops the runtime.
const char* kQueries = R"JS(
var vs = 'attribute vec4 pos; attribute vec2 uv; uniform mat4 m; varying vec2 v;' +
         'void main(){ v = uv; gl_Position = m * pos; }';
var fs = 'precision mediump float; uniform vec4 color; varying vec2 v;' +
         'void main(){ gl_FragColor = color + vec4(v, 0.0, 0.0); }';
var out = [];
out.push(zelogl.getParameter(0x0D33));
out.push(zelogl.getIntegerv(0x0D33));
out.push(zelogl.getThreadMode());
out.push(zelogl.getProgramParameterEx(vs, fs, '', 0x8B82));
out.push(zelogl.getProgramParameterEx(vs, fs, '', 0x8B89));
out.push(zelogl.getProgramParameterEx(vs, fs, '', 0x8B86));
var names = [];
for (var i = 0; i < 2; i++) names.push(zelogl.getActiveAttribEx(vs, fs, '', i).name);
for (var i = 0; i < 2; i++) {
  var u = zelogl.getActiveUniformEx(vs, fs, '', i);
  names.push(u.name + ':' + u.type + ':' + u.size + ':' + (u instanceof shaderActiveInfo));
}
out.push(names.sort().join(','));
var loc = zelogl.getAttribLocationEx(vs, fs, '', 'uv');
out.push(loc === 0 || loc === 1);
out.push(zelogl.getAttribLocationEx(vs, fs, '', 'missing'));
out.push(zelogl.getShaderParameter(fs, 0x8B30, 0x8B81));
out.push(zelogl.getShaderParameter('void main(){ nonsense }', 0x8B30, 0x8B81));
out.push(zelogl.getShaderInfoLogEx('void main(){ nonsense }', 0x8B30).length > 0);
out.push(zelogl.getProgramInfoLogEx(vs, 'not a shader', ''));
var p = zelogl.getShaderPrecisionFormat(0x8B30, 0x8DF2);
out.push(p.precision > 0 && p instanceof shaderPrecisionFormat);
out.push(zelogl.getStringEx(0x1F02).indexOf('OpenGL ES') === 0);
out.push(zelogl.getIntegerArrayv(0x0D3A).length);
out.push(zelogl.getIntegerArrayv(0x1234).length);
clearTo(10, 20, 30);
var px = new Uint8Array(zelogl.readPixels(0, 0, 2, 3, 0x1908, 0x1401));
out.push(px.length + ':' + px[0] + ',' + px[1] + ',' + px[2] + ',' + px[3] + ',' + px[23]);
out.push(zelogl.readPixels(0, 0, 2, 2, 0x1907, 0x8033).byteLength);
out.push(zelogl.readPixels(0, 0, 0, 2, 0x1908, 0x1401).byteLength);
out.push(zelogl.isEnabled(0x0B71));
alert('OUT ' + out.join('|'));
)JS";

// Sorts the active names before joining them, since a driver may number attributes and uniforms in
// its own order; for the same reason the location of uv may be 0 or 1.
TEST_P(BothModes, QueriesAnswerFromGL) {
  GLEngine engine(GetParam(), {{"main.js", std::string(kEncoderScript) + kQueries}});
  ASSERT_TRUE(engine.ok());
  // The limit differs between drivers, so it is asked for here, once the engine is up, and not
  // written into the expected text.
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  std::string out = engine.waitAlert("OUT ");
  std::string mode = std::to_string(GetParam());
  std::string max = std::to_string(maxTexture);
  // The read-back of 2 x 3 RGBA pixels gives 2 * 3 * 4 = 24 bytes; px[3] and px[23] are the alpha
  // of the first and last pixel, both 255.
  EXPECT_EQ(out, max + "|" + max + "|" + mode + "|1|2|2|" +
                     "color:35666:1:true,m:35676:1:true,pos,uv|true|-1|1|0|true|invalid shaders|"
                     "true|true|2|0|24:10,20,30,255,255|0|0|0");
}

// "morix".updateArrayBufferRef is the module's own update.
TEST_P(BothModes, MorixUpdatesASharedBufferAsTheModuleDoes) {
  // The answers stand for three cases in order: the id just created, an id this script did not
  // create, and a value that is no array.
  GLEngine engine(GetParam(), {{"main.js", R"JS(
var ref = webglPlus.createArrayBufferRef(new Float32Array(4), 0, false, 1);
alert('UPDATE ' + [morix.updateArrayBufferRef(ref.id, false, new Float32Array(8)),
  morix.updateArrayBufferRef(40, false, new Float32Array(8)),
  morix.updateArrayBufferRef(ref.id, false, 7)].join(','));
)JS"}});
  ASSERT_TRUE(engine.ok());
  EXPECT_EQ(engine.waitAlert("UPDATE "), "true,false,false");
}

// Stop and reload while the script thread waits in a query finish in bounded time.
TEST(ZeloGLQuery, StopAndReloadWithAQueryPendingFinish) {
  // The first pass only stops the runtime; the second calls reload before stopping it.
  for (int reload = 0; reload < 2; ++reload) {
    GLEngine engine(2, {{"main.js", std::string(kEncoderScript) + R"JS(
alert('READY');
morix.setOnFrame(function () { for (var i = 0; i < 100; i++) zelogl.getParameter(0x0D33); });
)JS"}});
    engine.waitAlert("READY");
    // Bounds the loop below: if the count never reaches 2, the assertion after it fails and the
    // test does not spin for good.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A frame handed over first is rendered; then the query waits alone.
    while (engine.render()->waitCount() != 2 && std::chrono::steady_clock::now() < deadline) {
      // Any count but 1 means there is nothing to render yet. At 2 the loop ends without another
      // frame, which leaves the query pending for the stop.
      if (engine.render()->waitCount() == 1) engine.renderFrame();
      else std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(engine.render()->waitCount(), 2);
    // Started only now, so the time spent reaching the pending query does not count.
    auto start = std::chrono::steady_clock::now();
    if (reload) JMMorix::getInstance()->reload();
    // No frame is rendered from here on, so the stop itself has to release the waiting script
    // thread.
    engine.runtime().destory();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

} // namespace
} // namespace zelo::test
