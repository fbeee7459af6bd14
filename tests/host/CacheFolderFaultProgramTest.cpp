// Every file a run of a served game leaves in its cache folder, spoiled in
// every way a player's machine spoils one, through the morix program: the
// game starts again and draws, whatever stands in the file's place. The
// files are those a real run leaves (the purchase, notification and
// localStorage files, their locks and rooms, the device id, the default
// font, the cookie file, the cached game files and their tables), not a list
// kept by hand, so a file a later change adds is spoiled too.
#include "FreePort.h"
#include "JMFileTable.h"
#include "JMPngFile.h"
#include "ProgramRun.h"
#include "ScratchBundle.h"
#include "servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zelo::test::ScratchDir;

// Buys (the receipt server is never there, so the purchase stays in its
// file), schedules a notification, keeps an item, reads a cached file and
// paints its canvas red with a line of text in the default font.
const char* kEveryFileGame = R"JS(
morix.platCallBack = function () {};
var c = document.createElement('canvas'); c.width = 64; c.height = 64;
document.body.appendChild(c);
var g = c.getContext('2d');
var first = localStorage.getItem('K') === null;
try { localStorage.setItem('K', 'v'); } catch (e) {}
morixNotify.setOnceNotify(7, Math.floor(Date.now() / 1000) + 3600, 'tick', 'title', 'text');
if (first)
  morix.callMethod(-1, false, 'IAPManager', 'CZ:', JSON.stringify([JSON.stringify(
      {product_id: 'gem.6', amount: 1, order_id: 'paid', callback_uri: 'RECEIPT'})]));
var x = new XMLHttpRequest();
x.open('GET', 'f1.txt');
var read = false, frames = 0, told = false;
x.onload = x.onerror = function () { alert('READ f1 ' + x.status); read = true; };
x.send();
function frame() {
  g.fillStyle = 'rgb(255,0,0)'; g.fillRect(0, 0, 64, 64);
  g.fillStyle = 'rgb(255,0,0)'; g.font = '12px sans-serif'; g.fillText('text', 4, 40);
  if (++frames >= 3 && read && !told) told = !alert('DREW');
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
)JS";

struct CacheSpoil {
  const char* name;
  std::function<void(const std::string& path)> make;
  bool asOtherUser; // the program runs as a user the file is not open to
};

void replaceInCache(const std::string& path, const std::function<void()>& make) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
  make();
}

std::vector<CacheSpoil> cacheSpoils() {
  return {
      {"a directory", [](const std::string& p) { replaceInCache(p, [&] { fs::create_directories(p + "/inside"); }); },
       false},
      {"a symlink loop", [](const std::string& p) { replaceInCache(p, [&] { fs::create_symlink(fs::path(p).filename(), p); }); },
       false},
      {"a file it may not read", [](const std::string& p) { chmod(p.c_str(), 0); }, true},
      {"a named pipe", [](const std::string& p) { replaceInCache(p, [&] { mkfifo(p.c_str(), 0666); }); }, false},
      {"garbage",
       [](const std::string& p) {
         std::string bytes;
         for (int i = 0; i < 3000; i++) bytes += static_cast<char>((i * 7919 + 13) % 251);
         replaceInCache(p, [&] { zelo::test::writeTree(fs::path(p).parent_path().string(), fs::path(p).filename().string(), bytes); });
       },
       false},
      {"empty", [](const std::string& p) { fs::resize_file(p, 0); }, false},
  };
}

// The files below folder, by their path inside it.
std::vector<std::string> cacheFilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

bool cornerPaintedRed(const std::string& png) {
  int32_t width = 0, height = 0;
  std::vector<unsigned char> pixels;
  if (!zelo::JMPngFile::read(png, width, height, pixels) || pixels.size() < 4) return false;
  return pixels[0] > 200 && pixels[1] < 60 && pixels[2] < 60;
}

TEST(CacheFolderFaultProgram, EveryFileARunLeavesSpoiledInEveryWayStillStartsAndDraws) {
  ScratchDir dir;
  std::string bundle = zelo::test::scratchBundle(
      dir, {{"config.ini", "gameID=g77\nnotification=1\n"},
            {"store.json", R"({"canMakePayments": true, "products": [{"id": "gem.6", "price": "6.00"}]})"}});
  zelo::test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string game = kEveryFileGame;
  std::string receipt = "http://127.0.0.1:" + std::to_string(zelo::test::freePort()) + "/ok";
  game.replace(game.find("RECEIPT"), 7, receipt);
  std::string table;
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"main.js", game}, {"f1.txt", "cached f1"}}) {
    server.writeFile("game/" + name, bytes);
    table += zelo::JMFileTable::lineFor("/" + name, bytes.data(), bytes.size());
  }
  server.writeFile("game/filetable.txt", table);
  // Root reads every file: a file it may not read is tried as another user.
  bool root = geteuid() == 0;
  fs::permissions(dir.path(), fs::perms::all);
  auto run = [&](const std::string& cache, bool asOtherUser) {
    std::string program = "timeout 60 " MORIX_PROGRAM;
    if (asOtherUser && root)
      program = "env HOME=" + cache + " timeout 60 setpriv --reuid=65534 --regid=65534 --clear-groups " MORIX_PROGRAM;
    // Stopped once it has drawn and read its file, however long a loaded machine takes.
    return zelo::test::runProgramUntil(program,
                                       "'" + server.url("/files/game/") + "' --bundle " + bundle + " --cache " + cache +
                                           " --frames 3000 --screenshot " + cache + "-last.png",
                                       "[alert] DREW");
  };
  std::string first = dir.file("first");
  std::string output = run(first, false);
  ASSERT_NE(output.find("[alert] DREW"), std::string::npos) << output;
  std::vector<std::string> files = cacheFilesBelow(first);
  // The run left its saved state and the game's cached files.
  for (const char* kept : {"store-transactions.json", "notifications.json", "device-uuid", "ios.ttf"})
    EXPECT_NE(std::find(files.begin(), files.end(), kept), files.end()) << kept;

  // The other user reads the bundle and walks to its folder: opened once, while
  // no program runs (a walk over folders the running ones write in would race
  // their temporary files).
  if (root) ASSERT_EQ(system(("chmod -R a+rX " + dir.path()).c_str()), 0);

  struct Cell {
    std::string name, cache;
    std::future<std::string> output;
  };
  auto start = [&](const std::string& file, const CacheSpoil& spoil, int slot) {
    std::string cache = dir.file("spoilt" + std::to_string(slot));
    fs::remove_all(cache);
    fs::remove(cache + "-last.png");
    fs::copy(first, cache, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::string path = cache + "/" + file;
    spoil.make(path);
    bool other = spoil.asOtherUser;
    if (other && root)
      EXPECT_EQ(system(("chown -R 65534 " + cache + " && chown 0 " + path + " && chmod 600 " + path).c_str()), 0);
    return Cell{file + " replaced by " + spoil.name, cache,
                std::async(std::launch::async, [&run, cache, other] { return run(cache, other); })};
  };
  // Three at a time, each on its own copy of the folder.
  std::vector<Cell> running;
  auto finish = [&](Cell& cell) {
    SCOPED_TRACE(cell.name);
    std::string written = cell.output.get();
    EXPECT_NE(written.find("[alert] DREW"), std::string::npos) << written;
    EXPECT_NE(written.find("[alert] READ f1 200"), std::string::npos) << written;
    EXPECT_NE(written.find("EXIT 0"), std::string::npos) << written;
    EXPECT_TRUE(cornerPaintedRed(cell.cache + "-last.png")) << written;
  };
  int slot = 0;
  for (const std::string& file : files)
    for (const CacheSpoil& spoil : cacheSpoils()) {
      if (running.size() == 3) {
        finish(running.front());
        running.erase(running.begin());
      }
      running.push_back(start(file, spoil, slot++ % 4));
    }
  for (Cell& cell : running) finish(cell);
}

// A first start killed while it wrote the default font left its temporary
// file (up to 16 MB) beside where the font goes: the next start that draws
// text writes the font whole and removes what the dead write left.
TEST(CacheFolderFaultProgram, AFontWriteCutShortLeavesNothingBehindAtTheNextStart) {
  ScratchDir dir;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::string cache = dir.file("cache");
  std::string stale = zelo::test::writeTree(cache, "ios.ttf.tmp" + std::to_string(gone) + ".0", std::string(4096, 'f'));
  zelo::test::writeTree(dir.file("game"), "main.js",
                        "var c = document.createElement('canvas'); document.body.appendChild(c);\n"
                        "c.getContext('2d').fillText('text', 4, 20);\n"
                        "requestAnimationFrame(function () { alert('DREW'); });\n");
  std::string output = zelo::test::runProgram(MORIX_PROGRAM, dir.file("game") + " --cache " + cache + " --frames 5");
  EXPECT_NE(output.find("[alert] DREW"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(stale)) << output;
  EXPECT_GT(fs::file_size(cache + "/ios.ttf"), 1000u) << output;
  for (const auto& entry : fs::directory_iterator(cache))
    EXPECT_EQ(entry.path().filename().string().find("ios.ttf."), std::string::npos) << entry.path();
}

// A served game whose update the full disk cannot take runs the version it
// has cached, and the log says why the update was dropped.
TEST(CacheFolderFaultProgram, AnUpdateTheDiskCannotTakeIsDroppedWithTheReason) {
  ScratchDir dir;
  std::string cache = dir.file("cache");
  fs::create_directories(cache);
  if (system(("mount -t tmpfs -o size=1m tmpfs " + cache + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "a small disk cannot be mounted here (needs root)";
  std::unique_ptr<void, std::function<void(void*)>> unmount(&cache, [&](void*) {
    EXPECT_EQ(system(("umount " + cache).c_str()), 0);
  });
  zelo::test::LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  auto serve = [&](const std::string& version) {
    std::string game = "alert('GAME ' + '" + version + "');";
    std::string data(64 * 1024, version[1]);
    std::string table;
    for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"main.js", game}, {"data.bin", data}}) {
      server.writeFile("game/" + name, bytes);
      table += zelo::JMFileTable::lineFor("/" + name, bytes.data(), bytes.size());
    }
    server.writeFile("game/filetable.txt", table);
  };
  auto run = [&] {
    return zelo::test::runProgramUntil(MORIX_PROGRAM, "'" + server.url("/files/game/") + "' --cache " + cache + " --frames 300",
                                       "[alert] GAME");
  };
  serve("v1");
  std::string output = run();
  EXPECT_NE(output.find("[alert] GAME v1"), std::string::npos) << output;
  std::string fill = cache + "/fill";
  EXPECT_NE(system(("dd if=/dev/zero of=" + fill + " bs=4k 2>/dev/null").c_str()), -1);
  serve("v2");
  output = run();
  EXPECT_NE(output.find("[alert] GAME v1"), std::string::npos) << output;
  size_t dropped = output.find("dropped");
  ASSERT_NE(dropped, std::string::npos) << output;
  EXPECT_NE(output.find("No space left on device", dropped), std::string::npos) << output;
}

} // namespace
