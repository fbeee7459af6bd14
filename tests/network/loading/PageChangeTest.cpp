// A served game moving between pages: relative page URLs, the history, the
// per-site download rules, the site's resource key and its cookie file.
#include "JMResourceScrambler.h"
#include "LoadingEngine.h"
#include "ServedGame.h"

#include <fstream>
#include <iterator>

namespace zelo::test {
namespace {

// Each page counts its visits in the storage path and says which it is.
const char* kPagePrelude = R"JS(
var storage = morixConfig.getStoragePath();
function visit(page) {
  var file = storage + 'visits_' + page;
  var n = fs_exists(file) ? Number(readFileSync(file, 'utf8')) + 1 : 1;
  fs_writeFileSync(file, String(n));
  alert('PAGE ' + page + n);
  return n;
}
)JS";

// a -> b -> c by relative URLs, back to b, forward to c. Page a leaves a
// download rule that would send every later request elsewhere; page c reads
// a resource scrambled for this site and the cookie page a was given.
const char* kPageA = R"JS(
if (visit('a') === 1) {
  morixConfig.setDownloadPathReplace('/files/game/', '/files/elsewhere/');
  var request = new XMLHttpRequest();
  request.open('GET', 'SERVER/cookie/set?flavour=oat');
  request.onloadend = function () { location.assign('b.js'); };
  request.send();
}
)JS";
const char* kPageB = R"JS(
var n = visit('b');
if (n === 1) location.assign('c.js');
else if (n === 2) history.forward();
)JS";
const char* kPageC = R"JS(
if (visit('c') === 1) {
  history.back();
} else {
  readText(location.href.replace('c.js', 'secret.txt'), function (text) {
    alert('SECRET ' + text);
    var request = new XMLHttpRequest();
    request.open('GET', 'SERVER/cookie/echo');
    request.onloadend = function () { alert('COOKIE ' + request.responseText); alert('DONE'); };
    request.send();
  });
}
)JS";

std::string scrambledFor(const std::string& host, const std::string& plain) {
  std::string key = setResourceKey(host.c_str());
  std::string out(kScrambleHeader, kScrambleHeaderLength);
  for (size_t i = 0; i < plain.size(); ++i) out += static_cast<char>(plain[i] ^ key[i % key.size()]);
  return out;
}

TEST_P(BothModes, PagesByRelativeUrlsWithTheirSitesKeyCookiesAndHistory) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.running());
  std::string host = "127.0.0.1:" + std::to_string(server.port());
  std::string prelude = std::string(kReadText) + kPagePrelude;
  serveGame(server, {{"a.js", prelude + withServer(kPageA, server)},
                     {"b.js", prelude + kPageB},
                     {"c.js", prelude + withServer(kPageC, server)},
                     {"secret.txt", scrambledFor(host, "plain words")}});
  setResourceKey("another.site");
  ScratchDir cache;
  LoadingEngine engine(GetParam(), server.url("/files/game/a.js"), cache.path());
  ASSERT_TRUE(engine.runUntilDone()) << ::testing::PrintToString(engine.alerts());

  EXPECT_EQ(engine.alertsWith("PAGE"), (std::vector<std::string>{"a1", "b1", "c1", "b2", "c2"}));
  EXPECT_EQ(engine.alertOf("SECRET"), "plain words");
  EXPECT_EQ(engine.alertOf("COOKIE"), "flavour=oat");
  std::string jar = ScratchDir::read(cache.path() + "/localstorage/127.0.0.1." +
                            std::to_string(server.port()) + "_curlcookie.txt");
  EXPECT_NE(jar.find("flavour\toat"), std::string::npos) << jar;
}

} // namespace
} // namespace zelo::test
