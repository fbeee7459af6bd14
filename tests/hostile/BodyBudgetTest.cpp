// Bodies that inflate far beyond their size: a gzip answer and a packed
// game file, each over the memory budget set in the bundle's configuration,
// fail cleanly while a small one still arrives.
#include "MorixRun.h"
#include "servers/LoopbackHttpServer.h"

#include <filesystem>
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

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

TEST(BodyBudget, BodiesOverItFailAndTheGameGoesOn) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  ScratchDir bundle;
  ScratchDir game;
  ScratchDir cache;
  std::filesystem::copy(MORIX_BUNDLE_DIR, bundle.path(), std::filesystem::copy_options::recursive);
  bundle.write("config.ini", ScratchDir::read(bundle.file("config.ini")) + "\nMemoryBudgetMB=64\n");
  game.write("packed.bin", packedZeros(100 << 20));
  std::string script = replaced(replaced(kBodyBudgetGame, "SERVER", "'" + server.url("") + "'"), "GAME", "'file://" + game.path() + "'");
  writeGame(game, script);
  MorixRunOptions options;
  options.signal = SIGTERM;
  options.signalWhen = "RESULT all answered";
  MorixRun run = runMorix({game.path(), "--bundle", bundle.path(), "--cache", cache.path()}, options);
  ASSERT_TRUE(run.exited) << run.output;
  EXPECT_TRUE(has(run, "RESULT small load 200 1048576")) << run.output;
  EXPECT_TRUE(has(run, "RESULT bomb error 0")) << run.output;
  EXPECT_TRUE(has(run, "RESULT packed error")) << run.output;
}

} // namespace
} // namespace zelo::test
