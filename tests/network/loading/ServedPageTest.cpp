// A served game as a web developer puts it on a server: its page's address,
// the order of the script elements it adds, and its exit status, on a cold
// first start (nothing cached) through the morix program.
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "ServedGame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/wait.h>

namespace zelo::test {
namespace {

using Server = LoopbackHttpServer;

bool wrote(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

class ServedPage : public testing::TestWithParam<int> {
protected:
  std::string run(const std::string& url, const std::string& marker) {
    ScratchDir cache;
    return runProgramUntil(MORIX_PROGRAM, "'" + url + "' --frames 600 --thread-mode " + std::to_string(GetParam()) +
                                              " --cache " + cache.path(),
                           marker);
  }
};

// Named without its slash, the game's folder is the page's address, its
// query and fragment kept: every relative load of the game lands inside it.
TEST_P(ServedPage, AnAddressWithoutItsSlashIsTheFolderOfEveryRelativeLoad) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", "var seen = 0;\n"
                                 "function saw(what) { console.log('SAW ' + what); if (++seen === 3) alert('ALL'); }\n"
                                 "console.log('PAGE ' + location.href + ' ' + document.baseURI);\n"
                                 "fetch('data.json').then(function (r) { saw('fetch ' + r.status); });\n"
                                 "var s = document.createElement('script'); s.src = 'lib/lib.js';\n"
                                 "s.onload = function () { saw('script ' + LIB); };\n"
                                 "s.onerror = function () { saw('script error'); };\n"
                                 "document.head.appendChild(s);\n"
                                 "var i = new Image(); i.onload = function () { saw('image ' + i.width); };\n"
                                 "i.onerror = function () { saw('image error'); }; i.src = 'img.png';\n"},
                     {"data.json", "{}"},
                     {"lib/lib.js", "var LIB = 'in';"},
                     {"img.png", onePixelPng()}});
  for (const std::string rest : {"", "?level=2", "#top"}) {
    SCOPED_TRACE(rest);
    std::string out = run(server.url("/files/game" + rest), "[alert] ALL");
    std::string folder = server.url("/files/game/" + rest);
    EXPECT_TRUE(wrote(out, "PAGE " + folder + " " + folder)) << out;
    for (const char* seen : {"SAW fetch 200", "SAW script in", "SAW image 1"}) EXPECT_TRUE(wrote(out, seen)) << out;
  }
}

// Script elements a script adds with async = false run in the order they
// were added, however their files arrive: the first here is 3 MB and comes
// last. One a script makes is async until told otherwise.
TEST_P(ServedPage, ScriptsAddedNotAsyncRunInTheirOrderWhateverArrivesFirst) {
  Server server;
  ASSERT_TRUE(server.running());
  std::string big = "var A = 'a';\n" + std::string(3 << 20, ' ') + "\nconsole.log('RAN a');\n";
  serveGame(server, {{"main.js", "['big.js', 'small.js'].forEach(function (src) {\n"
                                 "  var s = document.createElement('script'); s.src = src; s.async = false;\n"
                                 "  document.head.appendChild(s); });\n"
                                 "var free = document.createElement('script'); free.src = 'free.js';\n"
                                 "console.log('ASYNC ' + free.async); document.head.appendChild(free);\n"},
                     {"big.js", big},
                     {"small.js", "console.log('RAN b ' + A); alert('DONE');\n"},
                     {"free.js", "var FREE = 1;\n"}});
  std::string out = run(server.url("/files/game/"), "[alert] DONE");
  EXPECT_TRUE(wrote(out, "ASYNC true")) << out;
  ASSERT_TRUE(wrote(out, "RAN a")) << out;
  EXPECT_LT(out.find("RAN a"), out.find("RAN b a")) << out;
}

// An answer to a request is never part of the start: a typo in the handler
// of a fetch the script made is status 0 on every run, served as local.
TEST_P(ServedPage, AThrowInAnAnswerAfterTheStartIsStatusZeroEveryRun) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", "fetch('data.json').then(function () { answerTypo(); });\n"}, {"data.json", "{}"}});
  for (int i = 0; i < 3; ++i) {
    ScratchDir cache;
    int status = -1;
    std::string out = runProgramOutput(MORIX_PROGRAM, "'" + server.url("/files/game/") + "' --frames 60 --thread-mode " +
                                                          std::to_string(GetParam()) + " --cache " + cache.path(),
                                       status);
    EXPECT_TRUE(wrote(out, "Can't find variable: answerTypo")) << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  }
}

// A normal served start, with its file table or without, a folder with no
// index.js included, writes nothing at --log-level 2 but the program's own
// lines: there is nothing to act on. The address a browser shows, the
// folder's index.html, starts the folder's game.
TEST_P(ServedPage, ANormalServedStartIsQuietAtLevelTwo) {
  Server server;
  ASSERT_TRUE(server.running());
  serveGame(server, {{"main.js", "var s = document.createElement('script'); s.src = 'lib.js';\n"
                                 "document.head.appendChild(s);\n"
                                 "window.onload = function () { console.warn('STARTED ' + LIB); };\n"},
                     {"lib.js", "var LIB = 'lib';"},
                     {"index.html", "<script src=main.js></script>"}});
  server.writeFile("bare/main.js", "window.onload = function () { console.warn('STARTED bare'); };\n");
  server.writeFile("bare/index.html", "<script src=main.js></script>");
  for (const std::string path : {"/files/bare/", "/files/game/index.html"}) {
    SCOPED_TRACE(path);
    ScratchDir cache;
    int status = -1;
    std::string out = runProgramOutput(MORIX_PROGRAM, "'" + server.url(path) + "' --frames 60 --log-level 2 --thread-mode " +
                                                          std::to_string(GetParam()) + " --cache " + cache.path(),
                                       status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    std::istringstream lines(out);
    int said = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("warning: STARTED ", 0) == 0) ++said;
      else EXPECT_EQ(line.rfind("morix: ", 0), 0u) << line << "\n" << out;
    }
    EXPECT_EQ(said, 1) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ServedPage, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
