/*
 * Runs the script file functions inside a ScriptContext against a temporary folder tree. The
 * fixture names a cache folder and a resource root to the engine, registers the functions and
 * gives the scripts the folder paths as globals. Tests then pass tables of script bodies to
 * expectAll, which compares each result as JSON. The rows of a table share one context and one
 * tree, so later rows depend on what earlier ones left on disk. The helpers write and read use
 * plain streams, so disk contents are checked without the functions under test.
 */
#include "JMEngineEnv.h"
#include "JSFileSystemGlobals.h"
#include "LogCapture.h"
#include "script/ScriptContext.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelo::test {
namespace {

namespace fs = std::filesystem;

class JSFileSystemGlobalsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test name keep runs that go on at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("morix-fs-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left under the same name, so that rows expecting a
    // missing path start true.
    fs::remove_all(root);
    fs::create_directories(root / "cache/localstorage");
    fs::create_directories(root / "bundle");
    // A sibling of the two configured folders, so neither of them covers it.
    fs::create_directories(root / "outside");
    write(root / "bundle/asset.txt", "asset text");
    write(root / "outside/secret.txt", "secret");
    setEngineCacheDir((root / "cache").string());
    // The root is set with a trailing slash while the script global for the same folder has none,
    // so both spellings have to meet.
    setResourceRootPath((root / "bundle").string() + "/");
    registerFileSystemGlobals();
    script.setGlobal("cache", (root / "cache").string());
    script.setGlobal("bundle", (root / "bundle").string());
    script.setGlobal("outside", (root / "outside").string());
  }
  void TearDown() override {
    // These settings are made through free functions, not held by the fixture, so they are reset
    // before the folder they name is deleted.
    setEngineCacheDir("");
    setResourceRootPath("");
    fs::remove_all(root);
  }

  static void write(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the next step looks for it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string here, the same as an empty one.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The script is a function body that returns its own result; json is the exact text expected for
  // it, so spacing and quotes count.
  struct Case {
    const char* script;
    const char* json;
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the failing script
  // is printed.
  void expectAll(std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(script.json(c.script), c.json) << c.script;
  }

  // Declared before the context, so it is built first and destroyed last.
  LogCapture log{2};
  ScriptContext script;
  fs::path root;
};

// fs_mkdir makes missing parents and is true only if it created something. fs_rm takes a single
// entry and refuses a folder that still has content, whereas the two rmDir functions take the
// whole tree and also report true when nothing was there.
TEST_F(JSFileSystemGlobalsTest, DirectoriesAreMadeListedAndRemoved) {
  expectAll({
      {"return fs_mkdir(cache+'/a/b/c')", "true"},
      {"return fs_mkdir(cache+'/a/b/c')", "false"},
      {"return fs_mkdir(cache+'/a/b/d/.')", "true"},
      {"return fs_readdirSync(cache+'/a/b').sort()", "[\"c\",\"d\"]"},
      {"return fs_readdirSync(cache+'/a/b/c')", "[]"},
      {"return fs_readdirSync(cache+'/missing')", "null"},
      {"return fs_writeFileSync(cache+'/a/file', 'x') && fs_mkdir(cache+'/a/file/sub')", "false"},
      {"return fs_rm(cache+'/a/b')", "false"},
      {"return fs_rm(cache+'/a/b/c')", "true"},
      {"return fs_rm(cache+'/a/b/c')", "false"},
      {"return [fs_rmDir(cache+'/a', 0, 0, 0), fs_exists(cache+'/a')]", "[true,false]"},
      {"return [fs_rmDir(cache+'/gone', 0, 0, 0), fs_rmDirSync(cache+'/gone')]", "[true,true]"},
      {"fs_mkdir(cache+'/t/u'); return [fs_rmDirSync(cache+'/t'), fs_exists(cache+'/t')]", "[true,false]"},
  });
}

// A zero byte ends the text form of a read but not the buffer form: three bytes are stored, and
// the text is just "h". An empty ArrayBuffer is refused without creating a file, while an empty
// string makes an empty one. A typed array writes its own window, so subarray(1) of 9,8,7,6 stores
// 8,7,6.
TEST_F(JSFileSystemGlobalsTest, FilesAreWrittenWholeAndReadBack) {
  expectAll({
      {"return fs_writeFileSync(cache+'/n.bin', 'h\\u0000i')", "true"},
      {"return fs_readFileSync(cache+'/n.bin').byteLength", "3"},
      {"return readFileSync(cache+'/n.bin', 'utf8')", "\"h\""},
      {"return fs_writeFileSync(cache+'/e.bin', new ArrayBuffer(0))", "false"},
      {"return fs_exists(cache+'/e.bin')", "false"},
      {"return fs_writeFileSync(cache+'/e.bin', '')", "true"},
      {"return fs_readFileSync(cache+'/e.bin').byteLength", "0"},
      {"return fs_writeFileSync(cache+'/v.bin', new Uint8Array([9,8,7,6]).subarray(1))", "true"},
      {"return Array.from(new Uint8Array(fs_readFileSync(cache+'/v.bin')))", "[8,7,6]"},
      {"return fs_writeFileSync(cache+'/o.bin', {})", "false"},
      {"writeStrFileSync(cache+'/s.txt', 'caf\\u00e9'); return readFileSync(cache+'/s.txt', '')", "\"café\""},
      {"return fs_readFileSync(cache+'/missing')", "null"},
      {"return readFileSync(bundle+'/asset.txt', '')", "\"asset text\""},
  });
  // The explicit length 3 is needed, since a plain literal would end at the zero byte.
  EXPECT_EQ(read(root / "cache/n.bin"), std::string("h\0i", 3));
}

TEST_F(JSFileSystemGlobalsTest, StatusObjectOfFilesAndFolders) {
  write(root / "cache/five.bin", "12345");
  expectAll({
      {"var s = fs_lstatSync(cache+'/five.bin'); return [s.isDirectory, s.isFile, s.size, s.mtime instanceof Date]",
       "[false,true,5,true]"},
      {"var s = fs_lstatSync(cache); return [s.isDirectory, s.isFile, s.size]", "[true,false,0]"},
      {"return Math.abs(fs_lstatSync(cache).mtime.getTime() - Date.now()) < 600000", "true"},
      {"return fs_lstatSync(cache+'/missing')", "null"},
  });
}

TEST_F(JSFileSystemGlobalsTest, PathsOutsideTheAllowedRootsAreRefused) {
  // Both links sit inside the cache but lead out of it, so a check of the path's text alone would
  // let them pass.
  fs::create_symlink(root / "outside", root / "cache/linked");
  fs::create_symlink(root / "outside/secret.txt", root / "cache/secret-link");
  expectAll({
      {"return readFileSync(outside+'/secret.txt', '')", "\"\""},
      {"return readFileSync(cache+'/../outside/secret.txt', '')", "\"\""},
      {"return fs_readFileSync(cache+'/linked/secret.txt')", "null"},
      {"return fs_readFileSync(cache+'/secret-link')", "null"},
      {"return fs_exists(outside+'/secret.txt')", "false"},
      {"return fs_readdirSync(outside)", "null"},
      {"return fs_lstatSync(outside+'/secret.txt')", "null"},
      {"return fs_writeFileSync(outside+'/new.txt', 'x')", "false"},
      {"return fs_writeFileSync(cache+'/linked/new.txt', 'x')", "false"},
      {"writeStrFileSync(outside+'/str.txt', 'x'); return 0", "0"},
      {"return fs_writeFileSync(bundle+'/asset.txt', 'changed')", "false"},
      {"return fs_mkdir(outside+'/made')", "false"},
      {"return fs_rm(outside+'/secret.txt')", "false"},
      {"return fs_rmDir(outside, 0, 0, 0)", "false"},
      {"return fs_rmDirSync(cache+'/linked/..')", "false"},
      {"return fs_rmDirSync(cache)", "false"},
      // The link itself lives inside and goes; its target stays.
      {"return fs_rm(cache+'/secret-link')", "true"},
  });
  // The return values don't prove that the disk is unchanged, and the writeStrFileSync row returns
  // a fixed 0, so the files themselves are looked at.
  EXPECT_EQ(read(root / "outside/secret.txt"), "secret");
  EXPECT_EQ(read(root / "bundle/asset.txt"), "asset text");
  EXPECT_FALSE(fs::exists(root / "outside/new.txt"));
  EXPECT_FALSE(fs::exists(root / "outside/str.txt"));
  EXPECT_FALSE(fs::exists(root / "outside/made"));
  EXPECT_TRUE(fs::exists(root / "cache"));
  EXPECT_TRUE(log.contains("JSFileSystemGlobals::fs_lstatSync refused path"));
}

// Uses no fixture, so that a single name can be registered in a fresh context and the others seen
// to stay undefined.
TEST(JSFileSystemGlobalsNamesTest, EachNameRegistersItsOwnFunction) {
  ScriptContext script;
  EXPECT_EQ(fileSystemGlobalNames().size(), 11u);
  EXPECT_EQ(fileSystemGlobalNames().front(), "readFileSync");
  EXPECT_TRUE(registerFileSystemGlobal("fs_exists"));
  EXPECT_FALSE(registerFileSystemGlobal("fs_other"));
  EXPECT_EQ(script.json("return [typeof fs_exists, typeof fs_mkdir]"), "[\"function\",\"undefined\"]");
}

// A call short of arguments gives undefined, distinct from the false of a refused or failed one.
TEST_F(JSFileSystemGlobalsTest, TooFewArgumentsDoNothing) {
  expectAll({
      {"return fs_writeFileSync(cache+'/x')", "undefined"},
      {"return fs_rmDir(cache)", "undefined"},
  });
  EXPECT_FALSE(fs::exists(root / "cache/x"));
}

} // namespace
} // namespace zelo::test
