// A served game as a web developer puts it on a server: its page's address,
// the order of the script elements it adds, and its exit status, on a cold
// first start (nothing cached) through the morix program.
#include "JMBase64.h"
#include "ProgramRun.h"
#include "ScratchDir.h"
#include "ServedGame.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

namespace zelo::test {
namespace {

using Server = LoopbackHttpServer;

bool wrote(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

std::string onePixelPng() {
  const char* text = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
  size_t length = 0;
  auto bytes = base64Decode(text, 1024, &length);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), length) : std::string();
}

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

INSTANTIATE_TEST_SUITE_P(Modes, ServedPage, testing::Values(1, 2));

} // namespace
} // namespace zelo::test
