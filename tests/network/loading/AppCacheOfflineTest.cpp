// A served game is fetched, cached and started again with its server gone:
// in process through the engine, and through the morix program.
#include "ProgramRun.h"
#include "LoadingEngine.h"
#include "ServedGame.h"

#include <memory>

namespace zelo::test {
namespace {

using Server = LoopbackHttpServer;

// notes.txt begins with the UTF-8 byte order mark, so losing those three bytes on the way through
// the cache would change its MD5. The test calls this twice, to serve the files and to list the
// expected names, so both calls must return the same set.
std::map<std::string, std::string> gameFiles() {
  return {{"main.js", kOfflineGameMain},
          {"data.bin", binaryFixture(40000)},
          {"notes.txt", "\xEF\xBB\xBFnotes of the game\n"}};
}

// Splits each alert at its first space: "data.bin abc" becomes out["data.bin"] = "abc". Names
// therefore must not contain spaces, and a repeated name keeps its last value.
std::map<std::string, std::string> md5sOf(LoadingEngine& engine) {
  std::map<std::string, std::string> out;
  for (const auto& line : engine.alertsWith("MD5")) out[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
  return out;
}

TEST_P(BothModes, ServedGameStartsAgainFromTheCacheWithTheServerGone) {
  ScratchDir cache;
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  serveGame(*server, gameFiles());
  std::string url = server->url("/files/game/");
  // Taken from the served files while the server object still exists, since wwwDir() is asked of
  // it.
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : gameFiles())
    expected[name] = Server::md5OfFile(server->wwwDir() + "/game/" + name);

  std::map<std::string, std::string> online;
  {
    // The inner block destroys this engine before the server goes, so the second start shares
    // nothing with it but the URL and the cache directory.
    LoadingEngine engine(GetParam(), url, cache.path());
    ASSERT_TRUE(engine.runUntilDone());
    online = md5sOf(engine);
    EXPECT_EQ(engine.alertOf("NEED"), "false");
  }
  EXPECT_EQ(online, expected);
  server.reset();

  LoadingEngine engine(GetParam(), url, cache.path());
  ASSERT_TRUE(engine.runUntilDone());
  EXPECT_EQ(md5sOf(engine), expected);
  EXPECT_EQ(engine.alertOf("NEED"), "false");
  std::string apps = engine.alertOf("APPS");
  EXPECT_NE(apps.find("\"url\":\"" + url + "\""), std::string::npos) << apps;
}

INSTANTIATE_TEST_SUITE_P(Modes, BothModes, testing::Values(1, 2));

TEST(MorixProgram, RunsAServedGameThatStillStartsAfterTheServerStopped) {
  ScratchDir cache;
  auto server = std::make_unique<Server>();
  ASSERT_TRUE(server->running());
  serveGame(*server, {{"main.js", "alert('GAME STARTED ' + calcmd5(new Blob(['x'])._bytes));"}});
  std::string args = server->url("/files/game/") + " --frames 120 --cache " + cache.path();

  std::string first = runProgram(MORIX_PROGRAM, args);
  // The hex text is the MD5 of the single byte x, so finding it proves the script ran as far as
  // calcmd5 and got the right answer.
  EXPECT_NE(first.find("GAME STARTED 9dd4e461268c8034f5c8564e155c67a6"), std::string::npos) << first;
  EXPECT_NE(first.find("EXIT 0"), std::string::npos) << first;
  server.reset();

  // The same args, port included, are used again, because the game is looked up by a URL that
  // nobody answers any more.
  std::string second = runProgram(MORIX_PROGRAM, args);
  EXPECT_NE(second.find("GAME STARTED 9dd4e461268c8034f5c8564e155c67a6"), std::string::npos) << second;
  EXPECT_NE(second.find("EXIT 0"), std::string::npos) << second;
}

} // namespace
} // namespace zelo::test
