// Games that try to hold more than the memory budget: GL objects deleted
// while an unbound framebuffer or vertex array still holds them, mipmaps,
// decoded images, a shader's macros, a frame of uploads. Each runs through the morix program in both thread
// modes; the calls past the budget fail, the game runs on, and the
// program's peak memory, read from outside, stays near that of an idle game.
#include "ImageFixtures.h"
#include "MorixRun.h"
#include "PageReaders.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zelo::test {
namespace {

// What the objects held past the budget would add: several hundred MiB. The
// bound leaves the budget itself and the program's own buffers room.
constexpr long kPeakAllowanceKB = 192 * 1024;

const char* const kContext = R"JS(
var canvas = document.createElement('canvas');
var gl = canvas.getContext('webgl');
var made = 0, refused = 0;
function counted() { if (gl.getError() === gl.OUT_OF_MEMORY) refused++; else made++; }
function report() { console.log('RESULT at most 4 made ' + (made <= 4) + ', some refused ' + (refused > 0)); }
function done() { console.log('RESULT done'); }
)JS";

struct PeakCase {
  const char* name;
  const char* budgetMB;
  const char* script;
  const char* expected;  // lines the output must hold, each ending in \n
};

const PeakCase kCases[] = {
    {"texturesLeftAttachedToUnboundFramebuffers", "64", R"JS(
var framebuffers = [];
for (var i = 0; i < 40; i++) {
  var texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2048, 2048, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  counted();
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.deleteTexture(texture);
  framebuffers.push(fb);
  gl.getError();
}
report();
// The framebuffers were the last holders: their textures' bytes come back.
framebuffers.forEach(function (fb) { gl.deleteFramebuffer(fb); });
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2048, 2048, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
console.log('RESULT after their framebuffers ' + gl.getError());
done();
)JS",
     "RESULT at most 4 made true, some refused true\nRESULT after their framebuffers 0\n"},

    {"renderbuffersLeftAttachedToUnboundFramebuffers", "64", R"JS(
var framebuffers = [];
for (var i = 0; i < 240; i++) {
  var rb = gl.createRenderbuffer();
  gl.bindRenderbuffer(gl.RENDERBUFFER, rb);
  gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA4, 2048, 2048);
  counted();
  var fb = gl.createFramebuffer();
  gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
  gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, rb);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  gl.deleteRenderbuffer(rb);
  framebuffers.push(fb);
  gl.getError();
}
report();
// Detaching is enough: the renderbuffer goes with its last attachment.
gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffers[0]);
gl.framebufferRenderbuffer(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.RENDERBUFFER, null);
gl.bindFramebuffer(gl.FRAMEBUFFER, null);
gl.bindRenderbuffer(gl.RENDERBUFFER, gl.createRenderbuffer());
gl.renderbufferStorage(gl.RENDERBUFFER, gl.RGBA4, 2048, 2048);
console.log('RESULT after a detach ' + gl.getError());
done();
)JS",
     "RESULT at most 4 made true, some refused true\nRESULT after a detach 0\n"},

    {"buffersLeftInUnboundVertexArrays", "64", R"JS(
var vaos = gl.getExtension('OES_vertex_array_object');
var data = new Float32Array(4 << 20);
for (var k = 0; k < data.length; k += 1024) data[k] = k;
var arrays = [];
for (var i = 0; i < 40; i++) {
  var vao = vaos.createVertexArrayOES();
  vaos.bindVertexArrayOES(vao);
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
  counted();
  gl.vertexAttribPointer(0, 4, gl.FLOAT, false, 0, 0);
  gl.enableVertexAttribArray(0);
  vaos.bindVertexArrayOES(null);
  gl.deleteBuffer(buffer);
  arrays.push(vao);
  gl.getError();
}
report();
arrays.forEach(function (vao) { vaos.deleteVertexArrayOES(vao); });
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
console.log('RESULT after their vertex arrays ' + gl.getError());
done();
)JS",
     "RESULT at most 4 made true, some refused true\nRESULT after their vertex arrays 0\n"},

    // Two 16 MiB levels fit the budget of 35 MiB, but not with the chain
    // of one of them (a third more) besides.
    {"mipmapChains", "35", R"JS(
var pixels = new Uint8Array(2048 * 2048 * 4);
function level(texture) {
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2048, 2048, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
  return gl.getError();
}
var a = gl.createTexture(), b = gl.createTexture();
console.log('RESULT first ' + level(a));
gl.generateMipmap(gl.TEXTURE_2D);
console.log('RESULT its chain ' + gl.getError());
console.log('RESULT second ' + level(b));
gl.deleteTexture(a);
console.log('RESULT second again ' + level(b));
gl.generateMipmap(gl.TEXTURE_2D);
console.log('RESULT its chain ' + gl.getError());
done();
)JS",
     "RESULT first 0\nRESULT its chain 0\nRESULT second 1285\nRESULT second again 0\n"
     "RESULT its chain 0\n"},

    // Each picture decodes to 128 MiB, past the whole budget; the small one
    // loads.
    {"decodedImages", "64", R"JS(
var left = 7, loaded = [], failed = 0;
function answered() {
  if (--left > 0) return;
  console.log('RESULT images loaded ' + loaded.join(' ') + ' failed ' + failed);
  done();
}
function load(src) {
  var image = new Image();
  image.onload = function () { loaded.push(image.width + 'x' + image.height); answered(); };
  image.onerror = function () { failed++; answered(); };
  image.src = src;
}
for (var i = 0; i < 6; i++) load('big' + i + '.png');
load('small.png');
)JS",
     "RESULT images loaded 16x8 failed 6\n"},

    // Forty 16 MiB uploads in one frame: the stream runs them as it goes
    // instead of holding them all. A texture the budget has no room for
    // fails, and the context draws on.
    {"uploadsOfOneFrame", "96", R"JS(
var chunk = new Uint8Array(16 << 20);
for (var k = 0; k < chunk.length; k += 4096) chunk[k] = 1;
var buffer = gl.createBuffer();
gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
gl.bufferData(gl.ARRAY_BUFFER, chunk.length, gl.DYNAMIC_DRAW);
for (var i = 0; i < 40; i++) gl.bufferSubData(gl.ARRAY_BUFFER, 0, chunk);
console.log('RESULT subdata ' + gl.getError());
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 4096, 8192, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(128 << 20));
console.log('RESULT past the budget ' + gl.getError());
var frames = 0;
requestAnimationFrame(function frame() {
  if (++frames < 3) return requestAnimationFrame(frame);
  gl.clearColor(0, 1, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  var px = new Uint8Array(4);
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
  console.log('RESULT drawing ' + Array.prototype.join.call(px, ',') + ' error ' + gl.getError());
  done();
});
)JS",
     "RESULT subdata 0\nRESULT past the budget 1285\nRESULT drawing 0,255,0,255 error 0\n"},

    // Macros that double at each level: the compile fails at once with a
    // log, in bounded memory; a shader of the same form that stays small
    // still compiles.
    {"macroExpansion", "64", R"JS(
function compiled(depth) {
  var src = 'precision mediump float;\nuniform float u;\n#define X0 u\n';
  for (var i = 1; i <= depth; i++) src += '#define X' + i + ' (X' + (i - 1) + '+X' + (i - 1) + ')\n';
  src += 'void main(){ gl_FragColor = vec4(X' + depth + '); }\n';
  var s = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(s, src);
  gl.compileShader(s);
  var log = gl.getShaderInfoLog(s);
  return gl.getShaderParameter(s, gl.COMPILE_STATUS) + (/expand to more than/.test(log) ? ' bounded' : '');
}
console.log('RESULT depth 24 ' + compiled(24));
console.log('RESULT depth 8 ' + compiled(8));
done();
)JS",
     "RESULT depth 24 false bounded\nRESULT depth 8 true\n"},

    // Function-like macros that pass their argument on twice at each level,
    // with one or two parameters: few tokens, but the preprocessor reads the
    // arguments again at every level. Refused at once with a log.
    {"functionMacroChains", "64", R"JS(
function compiled(depth, params) {
  var p = params === 2 ? '(x,y)' : '(x)', src = 'precision mediump float;\nuniform float u;\n';
  src += params === 2 ? '#define F0(x,y) (x+y)\n' : '#define F0(x) (x+1.0)\n';
  for (var i = 1; i <= depth; i++)
    src += '#define F' + i + p + (params === 2 ? ' F' + (i - 1) + '(x,F' + (i - 1) + '(x,y))\n'
                                         : ' F' + (i - 1) + '(F' + (i - 1) + '(x))\n');
  src += 'void main(){ gl_FragColor = vec4(F' + depth + (params === 2 ? '(u,u)' : '(u)') + '); }\n';
  var s = gl.createShader(gl.FRAGMENT_SHADER);
  gl.shaderSource(s, src);
  gl.compileShader(s);
  var log = gl.getShaderInfoLog(s);
  return gl.getShaderParameter(s, gl.COMPILE_STATUS) + (/macro calls store more than/.test(log) ? ' bounded' : '');
}
console.log('RESULT one parameter 12 ' + compiled(12, 1));
console.log('RESULT one parameter 4 ' + compiled(4, 1));
console.log('RESULT two parameters 12 ' + compiled(12, 2));
console.log('RESULT two parameters 4 ' + compiled(4, 2));
done();
)JS",
     "RESULT one parameter 12 false bounded\nRESULT one parameter 4 true\n"
     "RESULT two parameters 12 false bounded\nRESULT two parameters 4 true\n"},

    // 2D canvases past the budget or the largest size have no pixels: they
    // draw nothing, toDataURL gives "data:,", getImageData throws, and so do
    // an ImageData and a bitmap past the budget; a small one works.
    {"huge2DCanvases", "64", R"JS(
function make2D(w, h) {
  var c = document.createElement('canvas');
  c.width = w; c.height = h;
  var g = c.getContext('2d');
  g.fillStyle = 'red';
  g.fillRect(0, 0, w, h);
  return c;
}
function read(c, w, h) {
  try { return Array.prototype.join.call(c.getContext('2d').getImageData(1, 1, w, h).data.subarray(0, 4), ','); }
  catch (e) { return e.name; }
}
function shown(c, w, h) { return read(c, w || 1, h || 1) + ' ' + c.toDataURL().slice(0, 15); }
console.log('RESULT past the budget ' + shown(make2D(16384, 16384)));
console.log('RESULT past the largest side ' + shown(make2D(32768, 1)));
var small = make2D(256, 256);
console.log('RESULT small ' + shown(small));
console.log('RESULT small read past the budget ' + read(small, 16384, 16384));
createImageBitmap(small, 0, 0, 16384, 16384).then(function () { return 'made'; }, function (e) { return e.name; })
  .then(function (bitmap) {
    console.log('RESULT bitmap past the budget ' + bitmap);
    done();
  });
)JS",
     "RESULT past the budget RangeError data:,\nRESULT past the largest side RangeError data:,\n"
     "RESULT small 255,0,0,255 data:image/png\nRESULT small read past the budget RangeError\n"
     "RESULT bitmap past the budget InvalidStateError\n"},

    // A canvas that fits the budget once is drawn from where its pixels
    // are, but cannot be uploaded when its copy does not fit: the upload
    // says OUT_OF_MEMORY instead of making an empty texture.
    {"canvasUploadWithoutRoomForItsCopy", "24", R"JS(
function greenCanvas(side) {
  var canvas = document.createElement('canvas');
  canvas.width = canvas.height = side;
  var context = canvas.getContext('2d');
  context.fillStyle = '#0f0';
  context.fillRect(0, 0, side, side);
  return canvas;
}
var big = greenCanvas(2048), small = document.createElement('canvas');
small.width = small.height = 64;
var drawn = small.getContext('2d');
drawn.drawImage(big, 0, 0, 64, 64);
console.log('RESULT drawn from it ' + Array.prototype.join.call(drawn.getImageData(3, 3, 1, 1).data, ','));
var gl = document.createElement('canvas').getContext('webgl');
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, big);
console.log('RESULT upload ' + gl.getError());
done();
)JS",
     "RESULT drawn from it 0,255,0,255\nRESULT upload 1285\n"},

    // A path whose points pass the budget keeps no more of them and draws
    // nothing, with a warning; the next path draws.
    {"pathPastTheBudget", "16", R"JS(
var c = document.createElement('canvas');
c.width = c.height = 64;
var g = c.getContext('2d');
g.strokeStyle = '#00f';
g.beginPath();
for (var i = 0; i < 60000; i++) g.lineTo(i % 64, (i * 7) % 64);
g.stroke();
console.log('RESULT long path ' + Array.prototype.join.call(g.getImageData(5, 35, 1, 1).data, ','));
g.beginPath();
g.moveTo(0, 35.5);
g.lineTo(64, 35.5);
g.stroke();
console.log('RESULT next path ' + Array.prototype.join.call(g.getImageData(5, 35, 1, 1).data, ','));
done();
)JS",
     "is past the memory budget; it draws nothing\nRESULT long path 0,0,0,0\nRESULT next path 0,0,255,255\n"},

    // A canvas within a large budget costs what is drawn on it, and one
    // pixel read from it reads one pixel.
    {"huge2DCanvasWithinTheBudget", "1100", R"JS(
var c = document.createElement('canvas');
c.width = c.height = 16384;
var g = c.getContext('2d');
g.fillStyle = 'red';
g.fillRect(0, 0, 64, 64);
console.log('RESULT pixel ' + Array.prototype.join.call(g.getImageData(10, 10, 1, 1).data, ','));
done();
)JS",
     "RESULT pixel 255,0,0,255\n"},

    // Uploads made in a turn wait to run, and are charged only then: a
    // context made behind them counts them as taken, so the contexts the
    // page dropped give theirs back first and none is refused.
    {"contextsMadeBehindWaitingUploads", "40", R"JS(
var data = new Uint8Array(1024 * 1024 * 4);
function dropped(n) {
  var g = document.createElement('canvas').getContext('webgl');
  g.bindTexture(g.TEXTURE_2D, g.createTexture());
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 1024, 1024, 0, g.RGBA, g.UNSIGNED_BYTE, data);
  if (n > 1) return Promise.resolve(n - 1).then(dropped);
  var refused = 0;
  for (var i = 0; i < 12; i++) {
    var c = document.createElement('canvas');
    c.width = c.height = 1024;
    var h = c.getContext('webgl');
    h.bindBuffer(h.ARRAY_BUFFER, h.createBuffer());
    h.bufferData(h.ARRAY_BUFFER, data, h.STATIC_DRAW);
    h.bindRenderbuffer(h.RENDERBUFFER, h.createRenderbuffer());
    h.renderbufferStorage(h.RENDERBUFFER, h.RGBA4, 1024, 1024);
    if (h.getError()) refused++;
  }
  console.log('RESULT contexts refused ' + refused);
  done();
}
dropped(3);
)JS",
     "RESULT contexts refused 0\n"},

    // An export is charged while it is made (a JPEG's copy on black, the
    // encoder's output as it grows, the base64 text): a 2048x2048 canvas of
    // noise fits a 48 MiB budget with its copy, but no export of it does
    // (its PNG alone passes 16 MiB), and each is refused as a browser
    // refuses it; a 512x512 one exports, and its blob decodes. A WebGL
    // canvas whose read-back has no room exports nothing, not a blank picture.
    {"huge2DCanvasExports", "48", R"JS(
function noisy(w, h) {
  var c = document.createElement('canvas');
  c.width = w; c.height = h;
  var g = c.getContext('2d'), image = g.createImageData(w, h), words = new Uint32Array(image.data.buffer), x = 2463534242;
  for (var i = 0; i < words.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; words[i] = x | 0x80000000; }
  g.putImageData(image, 0, 0);
  return c;
}
var big = noisy(2048, 2048);
console.log('RESULT big ' + big.toDataURL() + ' ' + big.toDataURL('image/jpeg', 1));
big.toBlob(function (blob) {
  console.log('RESULT big blob ' + blob);
  big = null;
  var small = noisy(512, 512), url = small.toDataURL();
  small.toBlob(function (blob) {
    console.log('RESULT small ' + url.slice(0, 22) + ' ' + (url.length > 1400000) + ' ' + blob.type);
    createImageBitmap(blob).then(function (b) { return b.width + 'x' + b.height; }, function (e) { return e.name; })
      .then(function (size) {
        console.log('RESULT small blob decodes ' + size);
        var w = document.createElement('canvas');
        w.width = w.height = 2048;
        var wg = w.getContext('webgl', { preserveDrawingBuffer: true });
        wg.clearColor(1, 0, 0, 1);
        wg.clear(wg.COLOR_BUFFER_BIT);
        console.log('RESULT webgl read back past the budget ' + w.toDataURL());
        done();
      });
  });
});
)JS",
     "RESULT big data:, data:,\nRESULT big blob null\nRESULT small data:image/png;base64, true image/png\n"
     "RESULT small blob decodes 512x512\nRESULT webgl read back past the budget data:,\n"},

    // The engine's own encoders are charged as a canvas export is: the PNG
    // of 2048x2048 pixels of noise passes a 16 MiB budget and gives null,
    // its JPEG fits; a small picture converts, and the budget is whole again
    // after a collection.
    {"convertedBitmaps", "16", R"JS(
function noise(w, h) {
  var words = new Uint32Array(w * h), x = 2463534242;
  for (var i = 0; i < words.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; words[i] = x | 0x80000000; }
  return words.buffer;
}
function shown(b) { return b instanceof ArrayBuffer ? Array.prototype.join.call(new Uint8Array(b, 0, 2), ',') : String(b); }
var big = noise(2048, 2048);
console.log('RESULT png ' + shown(morix.convertBitmapToPng(big, 2048, 2048)) +
            ' jpeg ' + shown(morix.convertBitmapToJpeg(big, 2048, 2048)));
big = null;
gc();
console.log('RESULT small png ' + shown(morix.convertBitmapToPng(noise(256, 256), 256, 256)) +
            ' room ' + (_morixBudgetRoom() > 15 * 1024 * 1024));
done();
)JS",
     "RESULT png null jpeg 255,216\nRESULT small png 137,80 room true\n"},
};

// A PNG of width x height transparent black pixels.
std::string blankPng(uint32_t width, uint32_t height) {
  auto be32 = [](uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
  };
  auto chunk = [&](const char* type, const std::string& body) {
    std::string typed = std::string(type) + body;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    return be32(static_cast<uint32_t>(body.size())) + typed + be32(static_cast<uint32_t>(crc));
  };
  std::string header = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  std::string row(1 + static_cast<size_t>(width) * 4, '\0');
  std::string packed;
  z_stream stream{};
  deflateInit(&stream, Z_BEST_SPEED);
  unsigned char out[1 << 16];
  for (uint32_t y = 0; y <= height; ++y) {
    bool last = y == height;
    stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
    stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      packed.append(reinterpret_cast<char*>(out), sizeof out - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
         chunk("IEND", "");
}

long peakKB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

struct PeakRun {
  MorixRun run;
  long peakKB = -1;
};

PeakRun runMeasured(const ScratchDir& game, const std::string& budgetMB, const std::string& mode) {
  PeakRun measured;
  MorixRunOptions options;
  options.limit = std::chrono::seconds(120);
  options.signal = SIGTERM;
  options.signalWhen = "RESULT done";
  options.beforeSignal = [&measured](pid_t pid) { measured.peakKB = peakKB(pid); };
  measured.run = runMorix({game.path(), "--memory-budget", budgetMB, "--thread-mode", mode}, options);
  return measured;
}

// The peak of a game that does nothing, per thread mode.
long idlePeakKB(const std::string& mode) {
  static std::map<std::string, long> peaks;
  if (!peaks.count(mode)) {
    ScratchDir game;
    writeGame(game, "console.log('RESULT done');");
    peaks[mode] = runMeasured(game, "64", mode).peakKB;
  }
  return peaks[mode];
}

// Each line shows up in the output after "RESULT ".
void expectResults(const MorixRun& run, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_TRUE(has(run, std::string("RESULT ") + line)) << line << "\n" << run.output;
}

void PrintTo(const PeakCase& c, std::ostream* out) { *out << c.name; }

class MemoryPeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(MemoryPeak, PastTheBudgetCallsFailAndThePeakStaysNearIdle) {
  const PeakCase& c = GetParam();
  ScratchDir game;
  if (std::string(c.script).find("new Image") != std::string::npos) {
    std::string big = blankPng(4096, 8192);
    for (int i = 0; i < 6; ++i) game.write("big" + std::to_string(i) + ".png", big);
    game.write("small.png", blankPng(16, 8));
  }
  writeGame(game, std::string(kContext) + c.script);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    ASSERT_GT(idle, 0);
    PeakRun measured = runMeasured(game, c.budgetMB, mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    std::string expected = c.expected;
    for (size_t from = 0, end; from < expected.size(); from = end + 1) {
      end = expected.find('\n', from);
      std::string line = expected.substr(from, end - from);
      EXPECT_TRUE(has(measured.run, line)) << "missing '" << line << "'\n" << measured.run.output;
    }
    EXPECT_LT(measured.peakKB, idle + kPeakAllowanceKB) << "idle peak " << idle << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, MemoryPeak, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A game that keeps about 40 MB of objects and, with CHURN set, drops a few
// megabytes of them a frame, each a few frames after making it, as a scene
// of spawned and removed objects does: young collections move those to the
// old generation, which only a full collection empties.
const char* const kKeptObjects = R"JS(
var live = [];
for (var i = 0; i < 300000; i++) live.push({ id: i, name: 'n' + i, values: [i, i + 1, i + 2] });
var frame = 0, recent = [];
function tick() {
  if (++frame === 300) return console.log('RESULT done');
  var made = [];
  for (var j = 0; j < CHURN; j++) made.push({ frame: frame, name: 'c' + j, values: [j, frame] });
  recent.push(made);
  if (recent.length > 4) recent.shift();
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
)JS";

// The garbage adds less than twice what the kept objects cost; under the
// engine's own growth, sized for a browser on this machine's memory, it
// added three to five times as much.
TEST(DroppedObjects, AGameThatDropsMegabytesAFrameHoldsNearWhatItKeeps) {
  ScratchDir kept, churning;
  writeGame(kept, std::string("var CHURN = 0;\n") + kKeptObjects);
  writeGame(churning, std::string("var CHURN = 20000;\n") + kKeptObjects);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    PeakRun keeping = runMeasured(kept, "1024", mode);
    PeakRun dropping = runMeasured(churning, "1024", mode);
    ASSERT_TRUE(keeping.run.exited) << keeping.run.output;
    ASSERT_TRUE(dropping.run.exited) << dropping.run.output;
    ASSERT_GT(idle, 0);
    long keeps = keeping.peakKB - idle;
    EXPECT_LT(dropping.peakKB, keeping.peakKB + 2 * keeps)
        << "idle peak " << idle << " KiB, keeping " << keeping.peakKB << " KiB";
  }
}

// Contexts, each given up with loseContext after a 16 MiB upload, as an
// engine's destroy does: each gives its memory back, to the budget, so
// every upload fits a budget of a few of them, and to the system, so
// twenty leave the program's peak where one leaves it. A lost context restored
// draws again, and the objects made before the loss are gone.
const char* const kContextsGivenUp = R"JS(
var data = new Uint8Array(2048 * 2048 * 4), failures = 0, made = 0;
function step() {
  var g = document.createElement('canvas').getContext('webgl');
  g.bindTexture(g.TEXTURE_2D, g.createTexture());
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 2048, 2048, 0, g.RGBA, g.UNSIGNED_BYTE, data);
  if (g.getError()) failures++;
  g.getExtension('WEBGL_lose_context').loseContext();
  if (++made < CONTEXTS) return setTimeout(step, 0);
  console.log('RESULT uploads failed ' + failures);
  restoreOne();
}
function restoreOne() {
  var canvas = document.createElement('canvas');
  canvas.width = canvas.height = 4;
  var g = canvas.getContext('webgl'), lose = g.getExtension('WEBGL_lose_context');
  var old = g.createTexture();
  g.bindTexture(g.TEXTURE_2D, old);
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); lose.restoreContext(); });
  canvas.addEventListener('webglcontextrestored', function () {
    g.clearColor(0, 0, 1, 1);
    g.clear(g.COLOR_BUFFER_BIT);
    var px = new Uint8Array(4);
    g.readPixels(0, 0, 1, 1, g.RGBA, g.UNSIGNED_BYTE, px);
    console.log('RESULT restored ' + Array.prototype.join.call(px, ',') + ' old texture ' + g.isTexture(old));
    console.log('RESULT done');
  });
  lose.loseContext();
}
step();
)JS";

// What twenty contexts given up may add to the peak of one: less than two
// of their textures (given back to the budget but kept by the allocator,
// they added 70 MiB).
constexpr long kGivenUpAllowanceKB = 32 * 1024;

TEST(ContextsGivenUp, ReturnTheirMemoryToTheBudgetAndTheSystem) {
  ScratchDir one, twenty;
  writeGame(one, std::string("var CONTEXTS = 1;\n") + kContextsGivenUp);
  writeGame(twenty, std::string("var CONTEXTS = 20;\n") + kContextsGivenUp);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun single = runMeasured(one, "64", mode);
    PeakRun measured = runMeasured(twenty, "64", mode);
    ASSERT_TRUE(single.run.exited) << single.run.output;
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT uploads failed 0\n")) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT restored 0,0,255,255 old texture false\n")) << measured.run.output;
    ASSERT_GT(single.peakKB, 0);
    EXPECT_LT(measured.peakKB, single.peakKB + kGivenUpAllowanceKB) << "one context's peak " << single.peakKB << " KiB";
  }
}

// A context the page drops without losing it, 32 MiB of textures in it,
// gives them back with no other context made: when the page next rests,
// or, on a page that draws every frame, after the next collection. Then
// the same 32 MiB fit the 64 MiB budget in the context the page kept.
const char* const kDroppedContext = R"JS(
var kept = document.createElement('canvas').getContext('webgl');
var data = new Uint8Array(2048 * 2048 * 4);
function upload(g) {
  g.bindTexture(g.TEXTURE_2D, g.createTexture());
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 2048, 2048, 0, g.RGBA, g.UNSIGNED_BYTE, data);
  return g.getError();
}
(function () {
  var dropped = document.createElement('canvas').getContext('webgl');
  console.log('RESULT in the dropped one ' + upload(dropped) + ' ' + upload(dropped));
})();
function uploadAgain() {
  console.log('RESULT in the kept one ' + upload(kept) + ' ' + upload(kept));
  console.log('RESULT done');
}
)JS";

struct DropCase {
  const char* name;
  const char* then;
};

const DropCase kDropCases[] = {
    {"whenThePageRests", "setTimeout(uploadAgain, 300);"},
    {"whileThePageDraws", R"JS(
var frames = 0;
requestAnimationFrame(function frame() {
  kept.clear(kept.COLOR_BUFFER_BIT);
  if (++frames < 4) gc();
  if (frames < 6) return requestAnimationFrame(frame);
  uploadAgain();
});
)JS"},
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class DroppedContext : public ::testing::TestWithParam<DropCase> {};

TEST_P(DroppedContext, GivesItsMemoryBackWithNoOtherContextMade) {
  ScratchDir game;
  writeGame(game, std::string(kDroppedContext) + GetParam().then);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun measured = runMeasured(game, "64", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT in the dropped one 0 0\n")) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT in the kept one 0 0\n")) << measured.run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, DroppedContext, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Contexts the page makes and drops, 4 MiB of texture in each, at four
// paces: before the budget would refuse one, the contexts dropped so far are
// collected and give theirs back, so no upload fails that one context alone
// would not see fail, and the peak stays near idle.
const char* const kContextsDropped = R"JS(
var data = new Uint8Array(1024 * 1024 * 4), made = 0, failures = 0;
function step() {
  var g = document.createElement('canvas').getContext('webgl');
  g.bindTexture(g.TEXTURE_2D, g.createTexture());
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 1024, 1024, 0, g.RGBA, g.UNSIGNED_BYTE, data);
  if (g.getError()) failures++;
  g = null;
  if (++made < 24) return next(step);
  console.log('RESULT uploads failed ' + failures);
  console.log('RESULT done');
}
step();
)JS";

// Each pace's "then" is the page's way to its next context.
const DropCase kPaces[] = {
    {"backToBack", "function next(f) { setTimeout(f, 0); }"},
    {"oneAFrame", "function next(f) { requestAnimationFrame(f); }"},
    {"fiftyMsApart", "function next(f) { setTimeout(f, 50); }"},
    // All but the first made and dropped in one turn, as a for loop does.
    {"oneTurn", "var queued; function next(f) { queued = f; }\n"
                "setTimeout(function () { while (queued) { var f = queued; queued = null; f(); } }, 0);"},
};

class ContextsDropped : public ::testing::TestWithParam<DropCase> {};

TEST_P(ContextsDropped, AreCollectedBeforeTheBudgetRefuses) {
  ScratchDir game;
  writeGame(game, std::string(GetParam().then) + "\n" + kContextsDropped);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    ASSERT_GT(idle, 0);
    PeakRun measured = runMeasured(game, "40", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT uploads failed 0\n")) << measured.run.output;
    EXPECT_LT(measured.peakKB, idle + kPeakAllowanceKB) << "idle peak " << idle << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ContextsDropped, ::testing::ValuesIn(kPaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Canvases the page makes and drops at four paces in turn (a few frames
// apart), where two of
// them do not fit the budget at once: the first one made included, which
// the screen shows while no canvas is in the document, each one dropped is
// collected before the next would be refused.
const char* const kDroppedPaces = R"JS(
var paces = [['backToBack', function (f) { setTimeout(f, 0); }], ['oneAFrame', requestAnimationFrame],
             ['fiftyMsApart', function (f) { setTimeout(f, 50); }], ['oneTurn', null]];
function runPace(at) {
  if (at === paces.length) return console.log('RESULT done');
  var made = 0, failures = 0, pace = paces[at];
  function step() {
    if (!makeOne()) failures++;
    if (++made < 4) return pace[1] ? pace[1](step) : step();
    console.log('RESULT ' + pace[0] + ' failed ' + failures);
    setTimeout(function () { runPace(at + 1); }, 100);
  }
  step();
}
runPace(0);
)JS";

// A 16 MiB texture, more than half of 28 MiB, uploaded and then replaced
// whole: beside another texture it passes the budget; its uploads read the
// page's bytes where they are, with no copy charged beside the texture.
const char* const kContextOfALargeTexture = R"JS(
var data = new Uint8Array(2048 * 2048 * 4);
function makeOne() {
  var g = document.createElement('canvas').getContext('webgl');
  g.bindTexture(g.TEXTURE_2D, g.createTexture());
  g.texImage2D(g.TEXTURE_2D, 0, g.RGBA, 2048, 2048, 0, g.RGBA, g.UNSIGNED_BYTE, data);
  var made = g.getError() === 0;
  g.texSubImage2D(g.TEXTURE_2D, 0, 0, 0, 2048, 2048, g.RGBA, g.UNSIGNED_BYTE, data);
  return made && g.getError() === 0;
}
)JS";

// An environment variable the programs run here inherit, set for a scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
  ~ScopedEnv() { unsetenv(m_name); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* m_name;
};

// A page that keeps LIVE objects and each frame makes TEMPS objects that
// die at once and KEPT that live KEEP frames: a scene's vectors and
// per-frame records beside its short-lived sprites.
const char* const kYoungGarbage = R"JS(
var live = [];
for (var i = 0; i < LIVE; i++) live.push({ id: i, name: 'n' + i, values: [i, i + 1, i + 2] });
var frame = 0, recent = [], last = null;
function tick() {
  if (++frame === 300) return console.log('RESULT done');
  for (var t = 0; t < TEMPS; t++) last = { frame: frame, values: [t, frame] };
  var made = [];
  for (var j = 0; j < KEPT; j++) made.push({ frame: frame, name: 'c' + j, values: [j, frame] });
  recent.push(made);
  if (recent.length > KEEP) recent.shift();
  requestAnimationFrame(tick);
}
requestAnimationFrame(tick);
)JS";

struct Collections {
  int young = 0;
  int full = 0;
};

// The collections the engine logged for its busiest heap, the page's.
Collections pageCollections(const std::string& output) {
  std::map<std::string, Collections> heaps;
  const std::string start = "[GC<";
  for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
    size_t heapEnd = output.find('>', at);
    size_t kind = output.find("=> ", at);
    size_t lineEnd = output.find('\n', at);
    if (heapEnd == std::string::npos || kind == std::string::npos || kind > lineEnd) continue;
    Collections& heap = heaps[output.substr(at, heapEnd - at)];
    if (output.compare(kind + 3, 4, "Eden") == 0) ++heap.young;
    if (output.compare(kind + 3, 4, "Full") == 0) ++heap.full;
  }
  Collections busiest;
  for (const auto& [heap, counted] : heaps) {
    if (counted.young + counted.full > busiest.young + busiest.full) busiest = counted;
  }
  return busiest;
}

// Pages over live sets past the engine's smallest heap, garbage a frame
// and how much of it outlives a young collection, all of them keeping
// less than a fiftieth of what they drop. Each full collection marks the
// whole live set again; garbage that dies young is the young collections'
// work, so a full one comes only once what they kept has grown the old
// generation. A bound that left the old generation no room ran a full
// collection after nearly every young one, for no memory saved.
TEST(YoungGarbage, IsLeftToYoungCollectionsOnEveryPage) {
  ScopedEnv logged("JSC_logGC", "1");
  const int lives[] = {200000, 300000}, temps[] = {40000, 60000}, kept[][2] = {{500, 4}, {200, 2}, {1000, 1}};
  for (int page = 0; page < 3; ++page) {
    int live = lives[page % 2], made = temps[(page / 2) % 2];
    auto [keptEach, keep] = kept[page];
    std::string names = "var LIVE = " + std::to_string(live) + ", TEMPS = " + std::to_string(made) +
                        ", KEPT = " + std::to_string(keptEach) + ", KEEP = " + std::to_string(keep) + ";\n";
    ScratchDir game;
    writeGame(game, names + kYoungGarbage);
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(names + "thread mode " + mode);
      PeakRun run = runMeasured(game, "1024", mode);
      ASSERT_TRUE(run.run.exited) << run.run.output.substr(0, 4000);
      Collections counted = pageCollections(run.run.output);
      EXPECT_GE(counted.young, 10) << "the page made too little garbage to judge";
      EXPECT_LE(counted.full * 3, counted.young) << counted.full << " full, " << counted.young << " young";
    }
  }
}

// The engine's concurrent compiler keeps the arguments of the call that set
// off a compile until the compiled code is installed, a collection finding
// them live; a canvas or context the runtime's frame end handed to a
// function just compiled then outlives every collection before a refusal
// (about one run in eight on a busy machine). The programs of the two tests
// below run with compiles made at once, so what is checked is the
// runtime's own part: the canvases standing in for the screen let go, a
// collection made.
TEST(DroppedContexts, TheOneDroppedLastIsCollectedBeforeTheBudgetRefusesAtEveryPace) {
  ScratchDir game;
  writeGame(game, std::string(kContextOfALargeTexture) + kDroppedPaces);
  ScopedEnv compileAtOnce("JSC_useConcurrentJIT", "0");
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun measured = runMeasured(game, "28", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    expectResults(measured.run, {"backToBack failed 0\n", "oneAFrame failed 0\n", "fiftyMsApart failed 0\n",
                                 "oneTurn failed 0\n"});
  }
}

// A picture loaded again as soon as the page has dropped the one before,
// at a budget that holds one of them but not two: each decode finds room
// only once the image dropped just before gave its memory back.
const char* const kDroppedImages = R"JS(
var left = 4, failed = 0;
function next() {
  if (left-- === 0) return console.log('RESULT failed ' + failed + '\nRESULT done');
  var image = new Image();
  image.onload = function () { if (image.width !== side) failed++; setTimeout(next, 0); };
  image.onerror = function () { failed++; setTimeout(next, 0); };
  image.src = 'big.img';
}
next();
)JS";

std::string progressiveJpeg(int side) {
  JpegSpec spec;
  spec.width = spec.height = side;
  spec.progressive = true;
  spec.samples.assign(static_cast<size_t>(side) * side * 3, 0x80);
  Bytes jpeg = writeJpeg(spec);
  return std::string(jpeg.begin(), jpeg.end());
}

TEST(DroppedImages, TheOneDroppedLastGivesItsMemoryBackBeforeADecodeIsRefused) {
  // 4 MiB of pixels; 2.4 MiB of pixels and 1.8 MiB of coefficients, held
  // while it decodes. The budget is 7 MiB.
  const std::pair<int, std::string> pictures[] = {{1024, blankPng(1024, 1024)},
                                                  {800, progressiveJpeg(800)}};
  for (const auto& [side, file] : pictures) {
    ScratchDir game;
    game.write("big.img", file);
    writeGame(game, "var side = " + std::to_string(side) + ";" + kDroppedImages);
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string("thread mode ") + mode + ", side " + std::to_string(side));
      PeakRun measured = runMeasured(game, "7", mode);
      ASSERT_TRUE(measured.run.exited) << measured.run.output;
      expectResults(measured.run, {"failed 0\n"});
    }
  }
}

// A page among other things it makes and drops: script elements (run or
// not, in the document or not), 2D and WebGL canvases and small images, in
// an order and number its seed picks, before and after each large picture;
// each picture's own events run a number of times first. However the
// engine's compiles fall among them, the picture dropped last gives its
// memory back before the next decode is refused.
const char* const kDroppedAmongOthers = R"JS(
var failed = 0;
function pick(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return Math.floor(seed / 65536) % n; }
var makers = [
  function script() {
    var s = document.createElement('script');
    s.src = 'tiny.js';
    if (pick(2)) document.head.appendChild(s);
    if (pick(2)) s.remove();
  },
  function canvas2d() {
    var c = document.createElement('canvas');
    c.width = c.height = 64;
    c.getContext('2d').fillRect(0, 0, 8, 8);
    if (pick(2)) document.body.appendChild(c);
    if (pick(2)) c.remove();
  },
  function canvasGL() {
    var c = document.createElement('canvas');
    c.width = c.height = 32;
    var gl = c.getContext('webgl');
    if (gl) gl.clear(gl.COLOR_BUFFER_BIT);
  },
  function image() {
    var i = new Image();
    i.onload = function () { i.width; };
    i.src = 'small.png';
  }
];
function clutter() {
  for (var n = pick(4); n > 0; n--) makers[pick(makers.length)]();
}
function next() {
  if (rounds-- === 0) return console.log('RESULT failed ' + failed + '\nRESULT done');
  clutter();
  var image = new Image();
  image.addEventListener('ping', function (e) { e.target.width; });
  image.onload = function () {
    if (image.width !== 1024) failed++;
    for (var pings = pick(600); pings > 0; pings--) image.dispatchEvent(new Event('ping'));
    clutter();
    setTimeout(next, pick(2) ? 0 : 20);
  };
  image.onerror = function () { failed++; setTimeout(next, 0); };
  image.src = 'big.img';
}
next();
)JS";

TEST(DroppedImages, EachGivesItsMemoryBackBeforeADecodeIsRefusedAmongScriptsCanvasesAndImages) {
  for (int seed = 1; seed <= 3; ++seed) {
    ScratchDir game;
    game.write("big.img", blankPng(1024, 1024));
    game.write("small.png", blankPng(16, 16));
    game.write("tiny.js", "window.tinyRan = (window.tinyRan || 0) + 1;\n");
    writeGame(game, "var seed = " + std::to_string(seed) + ", rounds = 12;" + kDroppedAmongOthers);
    for (const char* mode : {"1", "2"}) {
      SCOPED_TRACE(std::string("thread mode ") + mode + ", seed " + std::to_string(seed));
      PeakRun measured = runMeasured(game, "7", mode);
      ASSERT_TRUE(measured.run.exited) << measured.run.output;
      expectResults(measured.run, {"failed 0\n"});
    }
  }
}

// A 2D canvas of 4.6 MiB, filled and read back, beside another, passes 8 MiB.
const char* const kCanvasOfALargeSize = R"JS(
function makeOne() {
  var c = document.createElement('canvas');
  c.width = c.height = 1100;
  var g = c.getContext('2d');
  g.fillStyle = '#0f0';
  g.fillRect(0, 0, 1100, 1100);
  try { return g.getImageData(1099, 1099, 1, 1).data[1] === 255; } catch (e) { return false; }
}
)JS";

// Run with compiles made at once, as the contexts above are.
TEST(DroppedCanvases, TheOneDroppedLastIsCollectedBeforeTheBudgetRefusesAtEveryPace) {
  ScratchDir game;
  writeGame(game, std::string(kCanvasOfALargeSize) + kDroppedPaces);
  ScopedEnv compileAtOnce("JSC_useConcurrentJIT", "0");
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun measured = runMeasured(game, "8", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    expectResults(measured.run, {"backToBack failed 0\n", "oneAFrame failed 0\n", "fiftyMsApart failed 0\n",
                                 "oneTurn failed 0\n"});
  }
}

// A body whose bytes are text costs what its bytes cost when it is read as
// bytes: 100 MiB of "A" adds less than twice its size to the peak, however
// it is read; read as text, its bytes, the pieces it is made from and the
// string, less than three times. Gzip bodies of text that together pass the
// budget are refused as they arrive, or as their text would pass it, and
// the peak stays within the budget.
struct TextBodyCase {
  const char* name;
  const char* read;
  bool packed;  // the gzip bodies too: they take the same path whatever the reader
  long bodies = 2;  // what reading the plain body may add to the peak, in bodies
};

const TextBodyCase kTextBodies[] = {
    {"fetchArrayBuffer", R"JS(
  fetch(url).then(function (r) { return r.arrayBuffer(); })
    .then(function (b) { then(b.byteLength); }, function () { then('error'); });
)JS",
     true},
    {"xhrBlob", R"JS(
  var x = new XMLHttpRequest();
  x.open('GET', url);
  x.responseType = 'blob';
  x.onload = function () { then(x.response.size); };
  x.onerror = function () { then('error ' + x._code + ' ' + x.status); };
  x.send();
)JS",
     false},
    {"xhrText", R"JS(
  var x = new XMLHttpRequest();
  x.open('GET', url);
  x.onload = function () { then(x.responseText.length); };
  x.onerror = function () { then('error ' + x._code + ' ' + x.status); };
  x.send();
)JS",
     true, 3},
    {"fetchText", R"JS(
  fetch(url).then(function (r) { return r.text(); })
    .then(function (t) { then(t.length); }, function (e) { then('error ' + e); });
)JS",
     true, 3},
};

void PrintTo(const TextBodyCase& c, std::ostream* out) { *out << c.name; }

class TextBodies : public ::testing::TestWithParam<TextBodyCase> {};

TEST_P(TextBodies, CostWhatTheirBytesCost) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  constexpr long kBodyKB = 100 * 1024;
  server.writeFile("text.txt", std::string(kBodyKB * 1024, 'A'));
  std::string read = std::string("function read(url, then) {") + GetParam().read + "}\n";
  ScratchDir plain, packed;
  writeGame(plain, read + "read('" + server.url("/files/text.txt") + "', function (n) {\n"
                   "  console.log('RESULT plain ' + n);\n"
                   "  console.log('RESULT done');\n"
                   "});\n");
  writeGame(packed, read + "var left = 3, loaded = 0;\n"
                    "for (var i = 0; i < 3; i++) read('" + server.url("/gzip?text=1&size=") +
                    "' + (40 << 20) + '&n=' + i, function (n) {\n"
                    "  if (n === 41943040) loaded++;\n"
                    "  if (--left) return;\n"
                    "  console.log('RESULT gzip loaded at most one ' + (loaded <= 1));\n"
                    "  console.log('RESULT done');\n"
                    "});\n");
  // The budget of the gzip bodies, and what the program's own buffers may add.
  constexpr long kPackedBudgetKB = 80 * 1024;
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    ASSERT_GT(idle, 0);
    PeakRun measured = runMeasured(plain, "256", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT plain 104857600\n")) << measured.run.output;
    EXPECT_LT(measured.peakKB, idle + GetParam().bodies * kBodyKB) << "idle peak " << idle << " KiB";
    if (!GetParam().packed) continue;
    measured = runMeasured(packed, "80", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT gzip loaded at most one true\n")) << measured.run.output;
    EXPECT_LT(measured.peakKB, idle + kPackedBudgetKB + 32 * 1024) << "idle peak " << idle << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, TextBodies, ::testing::ValuesIn(kTextBodies),
                         [](const auto& info) { return std::string(info.param.name); });

// A 60 MiB body fits a 100 MiB budget as bytes, but not with its text: each
// way of reading it as text is refused as the reader fails in a browser, and
// the bytes and a short text still arrive after them.
const char* const kTextPastTheBudget = R"JS(
var readers = [
  ['fetchText', function (url) { return fetch(url).then(function (r) { return r.text(); }); }],
  ['fetchJson', function (url) { return fetch(url).then(function (r) { return r.json(); }); }],
  ['blobText', function (url) { return fetch(url).then(function (r) { return r.blob(); }).then(function (b) { return b.text(); }); }],
  ['xhrText', xhrText],
  ['bytes', function (url) { return fetch(url).then(function (r) { return r.arrayBuffer(); }); }],
  ['short', function () { return fetch(SHORT).then(function (r) { return r.text(); }); }]
];
(function next(i) {
  if (i === readers.length) return console.log('RESULT done');
  readers[i][1](BIG).then(function (body) {
    console.log('RESULT ' + readers[i][0] + ' ' + (typeof body === 'string' ? body.length : body.byteLength));
  }, function (e) {
    console.log('RESULT ' + readers[i][0] + ' ' + (e instanceof TypeError ? 'TypeError' : '') + ' ' + e.message);
  }).then(function () { setTimeout(function () { gc(); next(i + 1); }, 0); });
})(0);
)JS";

TEST(TextBodies, TextsPastTheBudgetAreRefused) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  constexpr size_t kBig = 60 << 20;
  server.writeFile("big.json", '"' + std::string(kBig - 2, 'A') + '"');
  server.writeFile("short.txt", std::string(1 << 20, 'A'));
  ScratchDir game;
  writeGame(game, "var BIG = '" + server.url("/files/big.json") + "', SHORT = '" + server.url("/files/short.txt") +
                      "';\n" + kXhrTextReader + kTextPastTheBudget);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun measured = runMeasured(game, "100", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    expectResults(measured.run, {"fetchText TypeError Failed to execute 'text' on 'Response': the text does not fit",
                                 "fetchJson TypeError Failed to execute 'json' on 'Response': the text does not fit",
                                 "blobText TypeError Failed to execute 'text' on 'Blob': the text does not fit",
                                 "xhrText TypeError error 23\n", "bytes 62914560\n", "short 1048576\n"});
  }
}

// A file read as text is made into its string as a text body is: 32 MiB of
// "A" read by a FileReader adds about twice its size to the peak (its
// bytes go before the pieces are joined), and the engine's copies of one
// piece on its way, which its allocator keeps: 20 MiB and more.
// Past a budget that has no room for its text, the reader ends with its
// error event and an XMLHttpRequest of the local file with a network error,
// and short texts still read, both ways.
const char* const kFileTexts = R"JS(
var dir = location.href.substring(7, location.href.lastIndexOf('/') + 1);
function readerText(name) {
  return new Promise(function (resolve, reject) {
    var reader = new FileReader();
    reader.onload = function () { resolve(reader.result); };
    reader.onerror = function (why) { reject(new Error(reader.error + ' ' + why + ' ' + reader.getErrorCode())); };
    reader.readAsText(new File(dir + name));
  });
}
var readers = { reader: readerText, xhr: xhrText };
(function next(i) {
  if (i === READS.length) return console.log('RESULT done');
  var how = READS[i][0], name = READS[i][1];
  readers[how](name).then(function (text) {
    console.log('RESULT ' + how + ' ' + name + ' ' + (typeof text === 'string' ? text.length : typeof text));
  }, function (e) {
    console.log('RESULT ' + how + ' ' + name + ' ' + e.message);
  }).then(function () { setTimeout(function () { gc(); next(i + 1); }, 0); });
})(0);
)JS";

TEST(FileTexts, CostAboutTwiceTheirSizeAndArePastTheBudgetRefused) {
  constexpr long kFileKB = 32 * 1024, kPieceCopiesKB = 48 * 1024;
  ScratchDir within, past;
  for (const ScratchDir* game : {&within, &past}) {
    game->write("big.txt", std::string(kFileKB * 1024, 'A'));
    game->write("short.txt", std::string(1 << 20, 'A'));
  }
  writeGame(within, std::string("var READS = [['reader', 'big.txt'], ['xhr', 'short.txt']];\n") + kXhrTextReader +
                        kFileTexts);
  writeGame(past, std::string("var READS = [['reader', 'big.txt'], ['xhr', 'big.txt'], ['reader', 'short.txt'],"
                              " ['xhr', 'short.txt']];\n") + kXhrTextReader + kFileTexts);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    ASSERT_GT(idle, 0);
    PeakRun measured = runMeasured(within, "256", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    expectResults(measured.run, {"reader big.txt 33554432\n", "xhr short.txt 1048576\n"});
    EXPECT_LT(measured.peakKB, idle + 2 * kFileKB + kPieceCopiesKB) << "idle peak " << idle << " KiB";
    measured = runMeasured(past, "48", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    expectResults(measured.run, {"reader big.txt NotReadableError NotReadableError 23\n", "xhr big.txt error 23\n",
                                 "reader short.txt 1048576\n", "xhr short.txt 1048576\n"});
  }
}

// A zip entry read as text is made as a text body is, its copies charged:
// 24 MiB of "A" reads within a budget of 128 MiB and is refused (null) past
// one of 32 MiB, where a short entry still reads. An entry read as bytes
// stays charged while the script holds them: a second 24 MiB does not fit
// the 32 MiB beside the first, and fits once the first is dropped.
const char* const kZipTexts = R"JS(
var x = new XMLHttpRequest();
x.open('GET', 'entries.zip');
x.responseType = 'arraybuffer';
x.onload = function () {
  var z = new ZipFile();
  z.setBuffer(new Uint8Array(x.response));
  var big = z.readAsTextByName('big.txt');
  console.log('RESULT big ' + (typeof big === 'string' ? big.length : big) + ' short ' + z.readAsTextByName('short.txt'));
  big = null;
  function length(b) { return b ? b.byteLength : b; }
  var first = z.readAsArrayBufferByName('big.txt'), second = length(z.readAsArrayBufferByName('big.txt'));
  var lengths = [length(first), second];
  first = null;
  gc();
  lengths.push(length(z.readAsArrayBufferByName('big.txt')));
  console.log('RESULT bytes ' + lengths.map(String).join(' '));
  console.log('RESULT done');
};
x.send();
)JS";

TEST(ZipTexts, AreChargedAndPastTheBudgetRefused) {
  ScratchDir game;
  game.write("big.txt", std::string(24 << 20, 'A'));
  game.write("short.txt", "short");
  ASSERT_EQ(std::system(("cd '" + game.path() + "' && zip -q entries.zip big.txt short.txt").c_str()), 0);
  writeGame(game, kZipTexts);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    PeakRun within = runMeasured(game, "128", mode), past = runMeasured(game, "32", mode);
    ASSERT_TRUE(within.run.exited && past.run.exited) << within.run.output << past.run.output;
    expectResults(within.run, {"big 25165824 short short\n", "bytes 25165824 25165824 25165824\n"});
    expectResults(past.run, {"big null short short\n", "bytes 25165824 null 25165824\n"});
  }
}

// A response body the script keeps stays charged until what it was read
// into is collected: while one 60 MiB body is held, two more do not fit a
// 100 MiB budget, even with a collection before each; once it is dropped and
// collected, another arrives. Each case reads the body in its own way and
// hands it on as then(what is kept, its length), or then(null) on failure.
// fetch reads through the same request as XMLHttpRequest, whose case runs
// in both thread modes.
struct HeldCase {
  const char* name;
  std::vector<const char*> modes;
  const char* read;
};

const HeldCase kHeldCases[] = {
    {"xhrArrayBuffer", {"1", "2"}, R"JS(
  var request = new XMLHttpRequest();
  request.open('GET', url);
  request.responseType = 'arraybuffer';
  request.onload = function () { then(request.response, request.response.byteLength); };
  request.onerror = function () { then(null); };
  request.send();
)JS"},
    {"fetchArrayBuffer", {"2"}, R"JS(
  fetch(url).then(function (r) { return r.arrayBuffer(); })
    .then(function (b) { then(b, b.byteLength); }, function () { then(null); });
)JS"},
    {"fetchBlob", {"2"}, R"JS(
  fetch(url).then(function (r) { return r.blob(); })
    .then(function (b) { then(b, b.size); }, function () { then(null); });
)JS"},
    {"fetchBytes", {"2"}, R"JS(
  fetch(url).then(function (r) { return r.bytes(); })
    .then(function (b) { then(b, b.byteLength); }, function () { then(null); });
)JS"},
};

const char* const kHeldBodies = R"JS(
var kept = [];
function get(then) {
  readBody(SERVER + '/gzip?size=' + (60 << 20), function (body, length) {
    if (!body) return then('error');
    kept.push(body);
    then('load ' + length);
  });
}
function collected(step) { setTimeout(function () { gc(); step(); }, 0); }
get(function (a) {
  collected(function () {
    get(function (b) {
      collected(function () {
        get(function (c) {
          console.log('RESULT while held: ' + [a, b, c].join(', '));
          kept = [];
          collected(function () {
            get(function (d) {
              console.log('RESULT after drop: ' + d);
              console.log('RESULT done');
            });
          });
        });
      });
    });
  });
});
)JS";

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class HeldBodies : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldBodies, StayChargedUntilTheScriptDropsThem) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  writeGame(game, std::string("var SERVER = '") + server.url("") + "';\nfunction readBody(url, then) {" +
                      GetParam().read + "}\n" + kHeldBodies);
  for (const char* mode : GetParam().modes) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    ASSERT_GT(idle, 0);
    PeakRun measured = runMeasured(game, "100", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT while held: load 62914560, error, error\n")) << measured.run.output;
    EXPECT_TRUE(has(measured.run, "RESULT after drop: load 62914560\n")) << measured.run.output;
    EXPECT_LT(measured.peakKB, idle + kPeakAllowanceKB) << "idle peak " << idle << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HeldBodies, ::testing::ValuesIn(kHeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelo::test

namespace zelo::test {
namespace {

// A progressive JPEG of a few pixels whose frame header then declares
// width by height: the decoder's coefficients for the whole image would be
// allocated at its first scan.
std::string progressiveJpegDeclaring(uint16_t width, uint16_t height) {
  JpegSpec spec;
  spec.progressive = spec.fullChroma = true;
  spec.samples.assign(16 * 16 * 3, 128);
  Bytes written = writeJpeg(spec);
  std::string bytes(written.begin(), written.end());
  for (size_t at = 2; at + 9 < bytes.size();) {
    auto marker = static_cast<unsigned char>(bytes[at + 1]);
    size_t length = static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]);
    if (marker == 0xC2) {
      const char dims[4] = {char(height >> 8), char(height), char(width >> 8), char(width)};
      bytes.replace(at + 5, 4, dims, 4);
      break;
    }
    at += 2 + length;
  }
  return bytes;
}

// A GIF of one frame of width by height on a screen of the given size,
// whose data holds a few indices.
std::string gifDeclaring(uint16_t screen, uint16_t width, uint16_t height) {
  auto le = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
  return "GIF89a" + le(screen) + le(screen) + std::string("\x80\x00\x00", 3) + std::string("\0\0\0\xff\xff\xff", 6) +
         "," + le(0) + le(0) + le(width) + le(height) + std::string("\0\x02\x02\x44\x01\0;", 8);
}

struct BombCase {
  const char* name;
  std::string (*file)();
};

const BombCase kBombs[] = {
    {"progressiveJpegPastTheBudget", [] { return progressiveJpegDeclaring(16000, 16000); }},
    // Its pixels fit the budget; its coefficients, half as large again, do not.
    {"progressiveJpegWhoseCoefficientsPassTheBudget", [] { return progressiveJpegDeclaring(5000, 5000); }},
    {"gifFramePastTheBudget", [] { return gifDeclaring(16000, 16000, 16000); }},
    {"gifFrameLargerThanItsScreen", [] { return gifDeclaring(16, 16000, 16000); }},
    {"pngPastTheBudget", [] { return blankPng(8192, 8192); }},
};

void PrintTo(const BombCase& c, std::ostream* out) { *out << c.name; }

const char* const kLoadBomb = R"JS(
var img = new Image();
img.onload = function () { console.log('RESULT loaded ' + img.width + 'x' + img.height); console.log('RESULT done'); };
img.onerror = function () { console.log('RESULT error'); console.log('RESULT done'); };
img.src = 'bomb.img';
)JS";

class DecoderBomb : public ::testing::TestWithParam<BombCase> {};

// A file whose header declares more than the budget holds, whatever its
// data: the decoder's working memory is charged before it is allocated, the
// load fails with "error" and the peak stays near idle.
TEST_P(DecoderBomb, FailsWithAnErrorBeforeItsMemoryIsTaken) {
  ScratchDir game;
  game.write("bomb.img", GetParam().file());
  writeGame(game, kLoadBomb);
  for (const char* mode : {"1", "2"}) {
    SCOPED_TRACE(std::string("thread mode ") + mode);
    long idle = idlePeakKB(mode);
    PeakRun measured = runMeasured(game, "128", mode);
    ASSERT_TRUE(measured.run.exited) << measured.run.output;
    std::string name = GetParam().name;
    bool smallScreen = name == "gifFrameLargerThanItsScreen";
    EXPECT_TRUE(has(measured.run, smallScreen ? "RESULT loaded 16x16" : "RESULT error")) << measured.run.output;
    EXPECT_LT(measured.peakKB, idle + 96 * 1024) << "idle peak " << idle << " KiB";
  }
}

INSTANTIATE_TEST_SUITE_P(Hostile, DecoderBomb, ::testing::ValuesIn(kBombs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelo::test
