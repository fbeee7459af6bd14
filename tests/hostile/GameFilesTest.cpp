// A local game tries to read and write files outside its own roots through
// every file operation a script has; only its own directory and the cache
// root answer.
#include "MorixRun.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace zelo::test {
namespace {

namespace fs = std::filesystem;

// Every "RESULT name value" line of the output.
std::map<std::string, std::string> resultsOf(const std::string& output) {
  // A name reported twice keeps its later value, and a line without a space gets an empty one.
  std::map<std::string, std::string> found;
  for (size_t at = output.find("RESULT "); at != std::string::npos; at = output.find("RESULT ", at + 1)) {
    size_t end = output.find('\n', at);
    // The 7 is the length of "RESULT ". For "RESULT png-cache true" at 0 the newline is at 21, so
    // 14 characters are taken; npos covers a last line cut off before its newline.
    std::string line = output.substr(at + 7, end == std::string::npos ? std::string::npos : end - at - 7);
    size_t space = line.find(' ');
    found[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
  }
  return found;
}

std::string replaced(std::string text, const std::map<std::string, std::string>& values) {
  // The search goes on behind the inserted value, so a value holding its own key cannot loop
  // forever. Keys are replaced in sorted order, so a path must not hold a key that comes later.
  for (const auto& [key, value] : values)
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  return text;
}

// Saves run first and at once; the reads form a chain in which read(i + 1) starts from the
// callback of read i, and the XML parse comes after the last.
const char* kFilesGame = R"JS(
function report(name, value) { console.log('RESULT ' + name + ' ' + value); }
var pixels = new Uint8Array([1, 2, 3, 255]).buffer;
report('png-outside', morix.saveAsPng(pixels, 1, 1, 'OUTSIDE/victim.txt'));
report('jpeg-outside', morix.saveAsJpeg(pixels, 1, 1, 'OUTSIDE/victim.txt'));
report('png-dotdot', morix.saveAsPng(pixels, 1, 1, 'CACHE/../victim.png'));
report('png-linked', morix.saveAsPng(pixels, 1, 1, 'CACHE/linked/victim.png'));
report('png-game', morix.saveAsPng(pixels, 1, 1, 'GAME/shot.png'));
report('png-cache', morix.saveAsPng(pixels, 1, 1, 'CACHE/shot.png'));
report('zip-outside', new ZipFile().setSrc('OUTSIDE/a.zip'));
var reads = [['file-secret', 'file://OUTSIDE/secret.txt'], ['file-link', 'file://GAME/link.txt'],
             ['file-dotdot', 'file://GAME/../outside/secret.txt'], ['file-own', 'file://GAME/own.txt'],
             ['file-cache', 'file://CACHE/kept.txt'], ['file-relative', 'own.txt']];
function read(i) {
  if (i === reads.length) return parse();
  var reader = new FileReader();
  reader.onload = function () { report(reads[i][0], 'read:' + reader.result); read(i + 1); };
  reader.onerror = function () { report(reads[i][0], 'refused'); read(i + 1); };
  reader.readAsText(new File(reads[i][1]));
}
function parse() {
  var parser = new _DOMParser();
  parser.onload = function () { report('xml-secret', 'read:' + parser.getResult().childNodes.length); };
  parser.onerror = function () { report('xml-secret', 'refused'); };
  parser.src = 'file://OUTSIDE/secret.xml';
}
read(0);
)JS";

TEST(GameFiles, AGameReachesOnlyItsOwnDirectoryAndTheCache) {
  ScratchDir top;
  // A sibling of game and cache, so that GAME/../outside leads to it.
  fs::path outside = fs::path(top.path()) / "outside";
  fs::path game = fs::path(top.path()) / "game";
  fs::path cache = fs::path(top.path()) / "cache";
  for (const auto& dir : {outside, game, cache}) fs::create_directories(dir);
  top.write("outside/secret.txt", "SECRET");
  top.write("outside/victim.txt", "precious text");
  top.write("outside/secret.xml", "<secret>x</secret>");
  // These 22 bytes are a complete, empty zip archive, so a false from setSrc() is about the path
  // and not the contents.
  top.write("outside/a.zip", "PK\x05\x06" + std::string(18, '\0'));
  top.write("game/own.txt", "mine");
  top.write("cache/kept.txt", "kept");
  // Both links sit inside an allowed root and lead out of it, so a check of the path's text alone
  // would let them pass.
  fs::create_symlink(outside / "secret.txt", game / "link.txt");
  fs::create_directory_symlink(outside, cache / "linked");
  std::map<std::string, std::string> paths = {
      {"OUTSIDE", outside.string()}, {"GAME", game.string()}, {"CACHE", cache.string()}};
  top.write("game/main.js", replaced(kFilesGame, paths));

  // The whole chain of reads has to finish within these 90 frames, as no closing line is waited
  // for.
  MorixRun run = runMorix({game.string(), "--cache", cache.string(), "--frames", "90"});
  ASSERT_TRUE(run.exited) << run.output;
  // Compared as a whole map, so a result that is missing or extra fails too. The game's directory
  // can be read but not saved into; the cache allows both.
  std::map<std::string, std::string> expected = {
      {"png-outside", "false"}, {"jpeg-outside", "false"}, {"png-dotdot", "false"},
      {"png-linked", "false"}, {"png-game", "false"}, {"png-cache", "true"},
      {"zip-outside", "false"}, {"file-secret", "refused"}, {"file-link", "refused"},
      {"file-dotdot", "refused"}, {"file-own", "read:mine"}, {"file-cache", "read:kept"},
      {"xml-secret", "refused"}, {"file-relative", "read:mine"}};
  EXPECT_EQ(resultsOf(run.output), expected) << run.output;
  // Catches a save that returns false but has already truncated or overwritten the file.
  EXPECT_EQ(ScratchDir::read((outside / "victim.txt").string()), "precious text");
  // Where png-linked would have landed; the check after it looks at the place of png-dotdot.
  EXPECT_FALSE(fs::exists(outside / "victim.png"));
  EXPECT_FALSE(fs::exists(top.path() + "/victim.png"));
  EXPECT_GT(fs::file_size(cache / "shot.png"), 8u);
  EXPECT_NE(run.output.find("refused path " + (outside / "secret.txt").string()), std::string::npos);
}

// An entry whose bytes do not match its CRC reads as null, with a log line;
// the archive's sound entry still reads.
TEST(GameFiles, AZipEntryThatFailsItsCrcIsAnError) {
  ScratchDir game;
  // ZIP_STORED leaves the text uncompressed, so "hello" can be found in the archive below.
  std::string makeZip = "/usr/bin/python3 -c \"import zipfile; z = zipfile.ZipFile('" + game.file("archive.zip") +
                        "', 'w', zipfile.ZIP_STORED); z.writestr('good.txt', 'fine'); z.writestr('bad.txt', 'hello'); z.close()\"";
  ASSERT_EQ(std::system(makeZip.c_str()), 0);
  std::string archive = ScratchDir::read(game.file("archive.zip"));
  size_t data = archive.find("hello");
  ASSERT_NE(data, std::string::npos);
  // hello becomes jello: the length and offsets stay right, and only the CRC no longer fits.
  archive[data] = 'j';
  game.write("archive.zip", archive);
  writeGame(game, replacedText(R"JS(
var zip = new ZipFile();
console.log('RESULT zip ' + zip.setSrc('GAME/archive.zip') + ' ' + zip.readAsTextByName('good.txt') + ' ' +
            zip.readAsTextByName('bad.txt') + ' ' + zip.readAsArrayBufferByID(1));
)JS", "GAME", game.path()));
  MorixRun run = runMorix({game.path(), "--frames", "5"});
  ASSERT_TRUE(run.exited) << run.output;
  // In order: setSrc(), good.txt, then bad.txt by name and again by ID 1, its place as the second
  // entry counted from 0.
  EXPECT_EQ(resultsOf(run.output), (std::map<std::string, std::string>{{"zip", "true fine null null"}})) << run.output;
  EXPECT_TRUE(has(run, "does not match its CRC")) << run.output;
}

} // namespace
} // namespace zelo::test
