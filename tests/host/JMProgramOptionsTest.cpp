/*
 * Checks how command-line arguments become the program's options, and how a bundle directory is
 * tested for its needed scripts. The parser also gets the default bundle, a cache base and the
 * home directory as arguments, so the results don't depend on the environment. Failures come back
 * as text in the error field, and an empty text means success; checkBundle() follows the same
 * convention.
 */
#include "JMProgramOptions.h"
#include "ScratchDir.h"
#include "WriteTree.h"

#include <gtest/gtest.h>

using zelo::JMProgramOptions;
using zelo::parseProgramOptions;

namespace {

// Passes an empty cache base, so the default cache falls under the home directory.
JMProgramOptions parse(std::vector<std::string> args) {
  return parseProgramOptions(args, "/bundle", "", "/home/u");
}

TEST(ProgramOptions, Defaults) {
  JMProgramOptions o = parse({});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.startUrl, "");
  EXPECT_EQ(o.bundleDir, "/bundle");
  EXPECT_EQ(o.cacheDir, "/home/u/.cache/morix");
  // Zero stands for an option that wasn't given; asking for --frames 0 is refused below.
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.threadMode, 0);
  EXPECT_FALSE(o.window);
  // A cache base that isn't empty wins over the home directory, and only morix is appended to it.
  EXPECT_EQ(parseProgramOptions({}, "/b", "/xdg", "/home/u").cacheDir, "/xdg/morix");
}

TEST(ProgramOptions, EveryOption) {
  JMProgramOptions o = parse({"https://example.test/game/", "--window", "--frames", "120",
                              "--thread-mode", "1", "--size", "800x600", "--bundle", "/b",
                              "--cache", "/c", "--log-level", "4", "--keyboard-height", "216"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.startUrl, "https://example.test/game/");
  EXPECT_TRUE(o.window);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.threadMode, 1);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_EQ(o.bundleDir, "/b");
  EXPECT_EQ(o.cacheDir, "/c");
  EXPECT_EQ(o.logLevel, 4);
  EXPECT_EQ(o.keyboardHeight, 216);
  EXPECT_EQ(parse({}).keyboardHeight, 0);
}

TEST(ProgramOptions, RefusedCommandLines) {
  // Among these, 0x10 reads as width 0 and height 10, not as a hex number, and a second plain
  // argument is refused because there is one start address. Options at the end of the line lack
  // their value.
  const std::vector<std::vector<std::string>> cases = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "x"}, {"--thread-mode", "3"},
      {"--size", "800"}, {"--size", "0x10"}, {"--bogus"}, {"a", "b"},
      {"/no/such/dir/anywhere"}, {"--keyboard-height", "-1"}, {"--keyboard-height"}};
  for (const auto& args : cases) {
    // Reads the first argument, so a case here must not be an empty list.
    SCOPED_TRACE(args[0]);
    EXPECT_NE(parse(args).error, "");
  }
}

// The web addresses a server may have are taken as they are.
TEST(ProgramOptions, WellFormedWebAddressesAreTaken) {
  for (const char* url : {"http://127.0.0.1:8000/g/", "https://example.test/g/?channel=7#top",
                          "http://[::1]:8080/g/", "http://user:pw@game.example.test/",
                          "https://example.test", "http://xn--bcher-kva.example/g/main.js"}) {
    SCOPED_TRACE(url);
    JMProgramOptions o = parse({url});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.startUrl, url);
  }
  // Schemes are case-blind; the engine gets them in lower case.
  EXPECT_EQ(parse({"HTTPS://Example.test/g/"}).startUrl, "https://Example.test/g/");
}

TEST(ProgramOptions, LocalDirectoryAndFileBecomeFileUrls) {
  zelo::test::ScratchDir dir;
  std::string file = zelo::test::writeTree(dir.path(), "g/start.js", "1");
  JMProgramOptions d = parse({dir.path() + "/g"});
  EXPECT_EQ(d.error, "");
  // A directory URL ends in a slash, a file URL doesn't. The game directory has no slash in either
  // case, and for a file it is the directory that holds it.
  EXPECT_EQ(d.startUrl, "file://" + dir.path() + "/g/");
  EXPECT_EQ(d.gameDir, dir.path() + "/g");
  JMProgramOptions f = parse({file});
  EXPECT_EQ(f.startUrl, "file://" + file);
  EXPECT_EQ(f.gameDir, dir.path() + "/g");
}

TEST(ProgramOptions, BundleCheckNamesWhatIsMissing) {
  zelo::test::ScratchDir dir;
  EXPECT_NE(zelo::checkBundle(dir.path() + "/none").find("not found"), std::string::npos);
  zelo::test::writeTree(dir.path(), "scripts/runtimeInit.js", "");
  // The bundle is completed step by step, so each answer names what is still lacking. Empty files
  // are enough to pass.
  EXPECT_NE(zelo::checkBundle(dir.path()).find("scripts/apploader.js"), std::string::npos);
  zelo::test::writeTree(dir.path(), "scripts/apploader.js", "");
  EXPECT_EQ(zelo::checkBundle(dir.path()), "");
}

} // namespace
