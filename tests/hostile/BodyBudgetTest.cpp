// Bodies that inflate far beyond their size: a gzip answer and a packed
// game file, each over the memory budget set in the bundle's configuration,
// fail cleanly while a small one still arrives.
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <filesystem>
#include <cstdlib>
#include <gtest/gtest.h>
#include <zlib.h>

namespace zelo::test {
namespace {

const char* kBodyBudgetGame = R"JS(
var left = 3;
function report(text) {
  console.log('RESULT ' + text);
  if (--left === 0) console.log('RESULT all answered');
}
function get(name, size) {
  var request = new XMLHttpRequest();
  request.open('GET', SERVER + '/gzip?size=' + size);
  request.responseType = 'arraybuffer';
  request.onload = function () { report(name + ' load ' + request.status + ' ' + request.response.byteLength); };
  request.onerror = function () { report(name + ' error ' + request.status); };
  request.send();
}
get('small', 1 << 20);
get('bomb', 200 << 20);
var reader = new FileReader();
reader.onload = function () { report('packed load ' + reader.result.byteLength); };
reader.onerror = function () { report('packed error'); };
reader.readAsArrayBuffer(new File(GAME + '/packed.bin'));
)JS";

// The engine's marked-compressed file: the marker, the inflated size, zlib.
std::string packedZeros(uint32_t size) {
  std::string zeros(size, '\0');
  uLongf packedSize = compressBound(size);
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()), size);
  packed.resize(packedSize);
  std::string file = "BrevantCompress=true";
  for (int i = 0; i < 4; ++i) file += static_cast<char>((size >> (8 * i)) & 0xFF);
  return file + packed;
}

TEST(BodyBudget, BodiesOverItFailAndTheGameGoesOn) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir bundle;
  ScratchDir game;
  ScratchDir cache;
  bundleWithConfig(bundle, "MemoryBudgetMB=64");
  game.write("packed.bin", packedZeros(100 << 20));
  std::string script = replacedText(replacedText(kBodyBudgetGame, "SERVER", "'" + server.url("") + "'"), "GAME", "'file://" + game.path() + "'");
  writeGame(game, script);
  MorixRun run = runMorixUntil({game.path(), "--bundle", bundle.path(), "--cache", cache.path()}, "RESULT all answered");
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_TRUE(has(run, "RESULT small load 200 1048576")) << run.output;
  EXPECT_TRUE(has(run, "RESULT bomb error 0")) << run.output;
  EXPECT_TRUE(has(run, "RESULT packed error")) << run.output;
}

// Three bodies that each fit the budget but not together, sent slowly so
// they are held at once, then a zip entry past it: what does not fit fails,
// and a small body still arrives after them.
const char* kSharedBudgetGame = R"JS(
var left = 3, failed = 0;
function get(size, done) {
  var request = new XMLHttpRequest();
  request.open('GET', SERVER + '/gzip?size=' + size + '&rate=60000');
  request.responseType = 'arraybuffer';
  request.onload = function () { done(request.response.byteLength === size); };
  request.onerror = function () { done(false); };
  request.send();
}
function answered(whole) {
  if (!whole) failed++;
  if (--left > 0) return;
  console.log('RESULT failed ' + (failed > 0 ? 'some' : 'none'));
  var zip = new ZipFile();
  console.log('RESULT zip ' + (zip.setSrc(GAME + '/big.zip') && zip.readFile(0) === null ? 'refused' : 'read'));
  get(1 << 20, function (whole) { console.log('RESULT small ' + whole); });
}
for (var i = 0; i < 3; i++) get(100 << 20, answered);
)JS";

TEST(BodyBudget, ConcurrentBodiesAndZipEntriesShareIt) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  ScratchDir cache;
  // A 300 MiB entry of zeros, a few hundred KiB packed.
  std::string makeZip = "/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('" + game.file("big.zip") +
                        "', 'w', zipfile.ZIP_DEFLATED); z.writestr('zeros', bytes(300 << 20)); z.close()\"";
  ASSERT_EQ(std::system(makeZip.c_str()), 0);
  writeGame(game, replacedText(replacedText(kSharedBudgetGame, "SERVER", "'" + server.url("") + "'"), "GAME", "'" + game.path() + "'"));
  MorixRun run = runMorixUntil({game.path(), "--memory-budget", "160", "--cache", cache.path()}, "RESULT small");
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_TRUE(has(run, "RESULT failed some")) << run.output;
  EXPECT_TRUE(has(run, "RESULT zip refused")) << run.output;
  EXPECT_TRUE(has(run, "over the memory budget")) << run.output;
  EXPECT_TRUE(has(run, "RESULT small true")) << run.output;
}

// Two answers announce 500 MiB each and stall after a few bytes; they are
// charged what arrived, so a 16 MiB texture still fits a 1 GiB budget.
const char* kLyingLengthGame = R"JS(
function stalled() {
  var request = new XMLHttpRequest();
  request.open('GET', SERVER + '/stall/1000?claim=524288000');
  request.send();
  return request;
}
var held = [stalled(), stalled()];
setTimeout(function () {
  var gl = document.createElement('canvas').getContext('webgl');
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 2048, 2048, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  console.log('RESULT texture ' + gl.getError() + ' while ' + held.map(function (r) { return r.readyState; }).join());
}, 1500);
)JS";

TEST(BodyBudget, AnAnnouncedLengthIsNotChargedBeforeItArrives) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir game;
  ScratchDir cache;
  writeGame(game, replacedText(kLyingLengthGame, "SERVER", "'" + server.url("") + "'"));
  MorixRun run = runMorixUntil({game.path(), "--memory-budget", "1024", "--cache", cache.path()}, "RESULT texture");
  ASSERT_TRUE(run.exited) << run.output;
  // Both still in flight (OPENED: the engine hands a body over whole).
  EXPECT_TRUE(has(run, "RESULT texture 0 while 1,1")) << run.output;
}

} // namespace
} // namespace zelo::test
