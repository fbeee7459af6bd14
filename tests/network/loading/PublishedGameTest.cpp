// A served game as a producer publishes it from the README: its entry named
// index.js, its file table written by tools/filetable, started through the
// morix program once online and then with its server gone.
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "ServedGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelo::test {
namespace {

bool said(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

// Reads its data file through the file resources (kept only when it matches
// the table) and says what it read.
const char* kIndexJs = R"JS(
var reader = new FileReader();
reader.onload = function () { alert('GAME index ' + calcmd5(reader.result)); };
reader.onerror = function (why) { alert('GAME index failed ' + why); };
reader.readAsArrayBuffer(new File('img/data.bin'));
)JS";

std::string writeTable(const std::string& dir) {
  return runProgram(MORIX_FILETABLE, "'" + dir + "'") + "\n" + ScratchDir::read(dir + "/filetable.txt");
}

TEST(PublishedGame, TheToolWritesTheReadmesWorkedExample) {
  ScratchDir dir;
  dir.write("main.js", "abc");
  std::string table = writeTable(dir.path());
  EXPECT_TRUE(said(table, "EXIT 0")) << table;
  EXPECT_EQ(ScratchDir::read(dir.file("filetable.txt")), "47ab0304 60\n");
}

TEST(PublishedGame, TheToolsHelpSaysHowToUseIt) {
  std::string help = runProgram(MORIX_FILETABLE, "--help");
  EXPECT_TRUE(said(help, "usage: morix-filetable GAME-DIR")) << help;
  EXPECT_TRUE(said(help, "EXIT 0")) << help;
}

TEST(PublishedGame, AnIndexJsGameWithAWrittenTableStartsOffline) {
  ScratchDir cache;
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  server->writeFile("game/index.js", kIndexJs);
  server->writeFile("game/img/data.bin", binaryFixture(3000));
  std::string table = writeTable(server->wwwDir() + "/game");
  ASSERT_TRUE(said(table, "2 files listed")) << table;
  std::string md5 = LoopbackHttpServer::md5OfFile(server->wwwDir() + "/game/img/data.bin");
  std::string args = server->url("/files/game/") + " --frames 90 --cache " + cache.path();

  std::string online = runProgram(MORIX_PROGRAM, args);
  EXPECT_TRUE(said(online, "[alert] GAME index " + md5)) << online;
  EXPECT_TRUE(said(online, "EXIT 0")) << online;
  server.reset();

  std::string offline = runProgram(MORIX_PROGRAM, args);
  EXPECT_TRUE(said(offline, "[alert] GAME index " + md5)) << offline;
  EXPECT_TRUE(said(offline, "EXIT 0")) << offline;
}

// A served directory with neither entry script is no game: exit status 4
// once the run ends, though the loader goes on trying.
TEST(PublishedGame, AServerWithNeitherEntryIsNoGame) {
  ScratchDir cache;
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  server.writeFile("game/readme.txt", "no script here");
  std::string output =
      runProgram(MORIX_PROGRAM, server.url("/files/game/") + " --frames 30 --cache " + cache.path());
  EXPECT_TRUE(said(output, "/files/game/index.js")) << output;
  EXPECT_TRUE(said(output, "/files/game/main.js")) << output;
  EXPECT_TRUE(said(output, "EXIT " + std::to_string(4 << 8))) << output;
}

// A first start that cannot load the game (nothing cached) never runs its
// script: the program says why and ends with a status of its own, not 0.
struct NeverStarted {
  const char* name;
  bool serverGone;   // else the served main.js no longer matches its table
  const char* told;
};

const NeverStarted kNeverStarted[] = {
    {"ServerGone", true, "its server cannot be reached"},
    {"FilesUnlikeTheirTable", false, "its files do not match their file table"},
};

class NeverStartedGame : public testing::TestWithParam<NeverStarted> {};

TEST_P(NeverStartedGame, EndsWithTheStatusOfAGameNotLoaded) {
  const NeverStarted& c = GetParam();
  ScratchDir cache;
  auto server = std::make_unique<LoopbackHttpServer>();
  ASSERT_TRUE(server->running());
  serveGame(*server, {{"main.js", "alert('GAME RAN');\n"}});
  server->writeFile("game/main.js", "alert('GAME RAN, changed');\n");
  std::string url = server->url("/files/game/");
  if (c.serverGone) server.reset();
  std::string output = runProgram(MORIX_PROGRAM, url + " --frames 60 --cache " + cache.path());
  EXPECT_FALSE(said(output, "GAME RAN")) << output;
  EXPECT_TRUE(said(output, "[alert] The game at " + url + " could not be loaded: " + c.told)) << output;
  EXPECT_TRUE(said(output, "EXIT " + std::to_string(8 << 8))) << output;
}

INSTANTIATE_TEST_SUITE_P(Table, NeverStartedGame, testing::ValuesIn(kNeverStarted),
                         [](const testing::TestParamInfo<NeverStarted>& info) { return info.param.name; });

// An address without its last slash names the game's folder, as a
// browser's address does once the server redirects it.
TEST(PublishedGame, AnAddressWithoutItsLastSlashStartsTheFolder) {
  ScratchDir cache;
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", "alert('GAME RAN');\n"}});
  std::string folder = server.url("/files/game/");
  std::string output = runProgram(MORIX_PROGRAM, folder.substr(0, folder.size() - 1) + " --frames 30 --cache " +
                                                     cache.path());
  EXPECT_TRUE(said(output, "apploader: running " + folder + "main.js")) << output;
  EXPECT_TRUE(said(output, "[alert] GAME RAN")) << output;
  EXPECT_TRUE(said(output, "EXIT 0")) << output;
}

} // namespace
} // namespace zelo::test
