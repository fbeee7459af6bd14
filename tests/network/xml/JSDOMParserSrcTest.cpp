/*
 * Tests loading XML through the parser's src property, over HTTP from a loopback Python peer and
 * from disk by file URL. The suite shares one directory of sample files and one server, while each
 * test has its own script context. Handlers installed by watch() write to an events array, and the
 * tests pump the harness until the expected event is there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../ScriptHarness.h"
#include "JMEngineEnv.h"
#include "XmlClasses.h"
#include "LogCapture.h"
#include "PythonPeerProcess.h"

namespace zelo {
namespace {

namespace fs = std::filesystem;

// Files served by a loopback HTTP server (and read from disk by file URLs).
class JSDOMParserSrcTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = new fs::path(fs::temp_directory_path() / ("morix_xmlsrc_" + std::to_string(getpid())));
    fs::create_directories(*dir);
    std::ofstream(*dir / "level.xml") << "<level n=\"3\"><tile/></level>";
    std::ofstream(*dir / "broken.xml") << "<level";
    // File URLs are read only inside the game's roots.
    setEngineCacheDir(dir->string());
    server = new test::PythonPeerProcess(
        std::string(MORIX_SOURCE_DIR) + "/tests/support/servers/xml_http_peer.py", {dir->string()});
  }
  // The server goes before the directory it was given, and the path object goes last because
  // remove_all still needs it.
  static void TearDownTestSuite() {
    setEngineCacheDir("");
    delete server;
    fs::remove_all(*dir);
    delete dir;
  }
  void SetUp() override {
    ASSERT_NE(server->port(), 0);
    // Recording arguments.length shows that onload gets no argument, so a good load reads load:0,
    // while onerror records the code it is given.
    ASSERT_TRUE(script.run("var events = [];"
                           "function watch(p) {"
                           "  p.onload = function() { events.push('load:' + arguments.length); };"
                           "  p.onerror = function(code) { events.push('error:' + code); };"
                           "  return p; }"));
  }
  std::string url(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server->port()) + path;
  }

  static fs::path* dir;
  static test::PythonPeerProcess* server;
  test::ScriptHarness script{test::defineXmlClasses};
};

fs::path* JSDOMParserSrcTest::dir = nullptr;
test::PythonPeerProcess* JSDOMParserSrcTest::server = nullptr;

TEST_F(JSDOMParserSrcTest, LoadsFromTheServerThenGivesTheDocument) {
  test::LogCapture log;
  // The handlers are attached before src is set, since setting src starts the load.
  ASSERT_TRUE(script.run("var p = watch(new _DOMParser()); p.src = '" + url("/level.xml") + "';"));
  EXPECT_EQ(script.text("p.src"), url("/level.xml"));
  ASSERT_TRUE(script.pumpUntil("events.length == 1"));
  EXPECT_EQ(script.text("events.join()"), "load:0");
  EXPECT_EQ(script.text("var d = p.getResult(); d.childNodes[0].nodeName + d.childNodes[0]"
                        ".attributes[0].nodeValue + d.childNodes[0].childNodes[0].nodeName"),
            "level3tile");
  // Repeated calls must give the same script object, not a new wrapper.
  EXPECT_TRUE(script.truth("p.getResult() === d"));
  EXPECT_TRUE(log.contains("download xml file seccuss! " + url("/level.xml")));
}

TEST_F(JSDOMParserSrcTest, FailuresReachOnerrorWithTheirCode) {
  std::string refused;
  {
    // This peer lives only for the inner block. Its port is noted while it runs, and after its
    // destructor the URL points at a port where a connection is refused.
    test::PythonPeerProcess gone(std::string(MORIX_SOURCE_DIR) +
                                 "/tests/support/servers/xml_http_peer.py", {dir->string()});
    refused = "http://127.0.0.1:" + std::to_string(gone.port()) + "/level.xml";
  }
  const struct {
    std::string src;
    const char* event;
  } cases[] = {
      {url("/missing.xml"), "error:0"},   // HTTP 404
      {url("/empty"), "error:-1"},        // ready without data
      {refused, "error:7"},               // could not connect
      {"file://" + (*dir / "nothing.xml").string(), "error:1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.src);
    // All cases share one script context, so events is emptied first; otherwise the previous
    // case's event would end the wait at once.
    ASSERT_TRUE(script.run("events = []; var p = watch(new _DOMParser()); p.src = '" + c.src + "';"));
    ASSERT_TRUE(script.pumpUntil("events.length == 1"));
    EXPECT_EQ(script.text("events[0]"), c.event);
  }
}

TEST_F(JSDOMParserSrcTest, MalformedFileStillLoadsAnEmptyDocument) {
  test::LogCapture log;
  ASSERT_TRUE(script.run("var p = watch(new _DOMParser()); p.src = 'file://" +
                         (*dir / "broken.xml").string() + "';"));
  ASSERT_TRUE(script.pumpUntil("events.length == 1"));
  // Fetching and parsing fail separately: the file was read, so onload runs, and the malformed
  // text shows only as an empty document and a log line.
  EXPECT_EQ(script.text("events[0]"), "load:0");
  EXPECT_EQ(script.number("p.getResult().childNodes.length"), 0);
  EXPECT_TRUE(log.contains("JSXmlDocument::parse error:<level"));
}

TEST_F(JSDOMParserSrcTest, ParserCollectedDuringItsLoadHearsNothing) {
  // Neither parser is referenced once this script ends. One load can finish and the other asks for
  // the stalling path, so collection is tried with both kinds of request open.
  ASSERT_TRUE(script.run("(function() { watch(new _DOMParser()).src = '" + url("/level.xml") +
                         "'; })(); watch(new _DOMParser()).src = '" + url("/stall") + "';"));
  // Collecting must come before pumping, or the first load could report while its parser is still
  // alive.
  script.collect();
  script.pumpFor(300);
  EXPECT_EQ(script.text("events.join()"), "");
}

} // namespace
} // namespace zelo
