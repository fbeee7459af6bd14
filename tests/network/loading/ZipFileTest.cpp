// "ZipFile" over archives made by the zip command: listing, reads by index
// and name, stored, deflated and encrypted entries, and archives whose
// headers claim more than they hold.
#include "JMEngineEnv.h"
#include "JSCClass.h"
#include "JSZip.h"
#include "ScratchDir.h"
#include "script/ScriptContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zelo::test {
namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement and a zip
// command run next sees the whole file.
void write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// True only when the shell's exit status is 0. The commands join cd and zip with &&, so a missing
// folder or a missing zip program gives false and stops the test at its assertion.
bool run(const std::string& command) { return system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Writes the lowest byte first, as zip headers store numbers: 100500 is 0x18894 and becomes 94 88
// 01 00. The four bytes from at onward must already exist, as the string is not grown.
void putLe32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One-entry archive with its uncompressed size changed in both headers.
std::string withClaimedSize(std::string zip, uint32_t size) {
  // With a single entry, its local header starts at byte 0 and holds the uncompressed size at
  // offset 22. The central directory record repeats it 24 bytes after its signature, and both must
  // agree for the claim to be consistent. The compressed size and the data stay as they were.
  putLe32(zip, 22, size);
  size_t central = zip.find("PK\x01\x02");
  if (central != std::string::npos) putLe32(zip, central + 24, size);
  return zip;
}

class ZipFileTest : public testing::Test {
protected:
  // Archives opened by path must lie inside the game's roots.
  void SetUp() override {
    JSZip::defineJSClass();
    setEngineCacheDir(dir.path());
  }
  void TearDown() override {
    setEngineCacheDir("");
    // Runs while the context member is still alive, since members are destroyed only after
    // TearDown.
    JSCClass<JSZip>::reset();
  }

  void setBuffer(const char* name, const std::string& bytes) {
    JSObjectRef buffer = createJSArrayBuffer(bytes.data(), bytes.size());
    JSStringRef key = JSStringCreateWithUTF8CString(name);
    JSObjectSetProperty(context.context(), JSContextGetGlobalObject(context.context()), key, buffer,
                        kJSPropertyAttributeNone, nullptr);
    // The create call handed this reference to the caller, so it is released here once the
    // property is set.
    JSStringRelease(key);
  }

  ScratchDir dir;
  ScriptContext context;
};

TEST_F(ZipFileTest, ListsAndReadsEntriesOfAnArchiveMadeByZip) {
  write(dir.file("game/text/a.txt"), std::string(2000, 'a') + "end");
  // The length is given because the third byte is zero and would otherwise end the string after
  // two bytes.
  write(dir.file("game/stored.bin"), std::string("\x01\x02\x00\x03", 4));
  write(dir.file("game/secret.txt"), "hidden");
  std::string zip = dir.file("game.zip");
  // Each zip call adds to the same archive, so the order of the three calls fixes the indexes: the
  // folder text/ is 0, its file 1, stored.bin 2 and secret.txt 3. Running inside game keeps that
  // folder out of the entry names.
  ASSERT_TRUE(run("cd " + dir.path() + "/game && zip -r ../game.zip text"));
  ASSERT_TRUE(run("cd " + dir.path() + "/game && zip -0 ../game.zip stored.bin"));
  ASSERT_TRUE(run("cd " + dir.path() + "/game && zip -P pw ../game.zip secret.txt"));
  setBuffer("bytes", ScratchDir::read(zip));
  context.setGlobal("zipPath", zip);

  // z has no var and so becomes a global, which the next script still uses. The encrypted entry is
  // listed with its plain size of 6, though reading it gives null.
  EXPECT_EQ(context.json(R"(
    z = new ZipFile();
    var opened = z.setBuffer(new Uint8Array(bytes));
    var list = [];
    z.forEach(function (i, name, isDir, size) { list.push([i, name, isDir, size]); });
    return [opened, list];)"),
            R"([true,[[0,"text/",true,0],[1,"text/a.txt",false,2003],[2,"stored.bin",false,4],)"
            R"([3,"secret.txt",false,6]]])");
  // Names match by exact case, and an index below zero or past the last entry gives null instead
  // of throwing.
  EXPECT_EQ(context.json(R"(
    var text = z.readAsTextByName('text/a.txt');
    var stored = new Uint8Array(z.readAsArrayBufferByName('stored.bin'));
    return [text.length, text.slice(-3), Array.prototype.slice.call(stored),
            z.readFile(2).byteLength, z.readFile1(2).byteLength, z.readAsTextByID(-1),
            z.readAsArrayBufferByName('secret.txt'), z.readAsTextByName('TEXT/A.TXT'),
            z.readAsArrayBufferByID(99)];)"),
            R"([2003,"end",[1,2,0,3],4,4,null,null,null,null])");
  // After close() the object stays usable but empty: forEach calls nothing and reads give null.
  EXPECT_EQ(context.json(R"(
    var fromPath = new ZipFile();
    var ok = fromPath.setSrc(zipPath);
    var name = fromPath.readAsTextByID(1).length;
    fromPath.close();
    var calls = 0;
    fromPath.forEach(function () { calls++; });
    return [ok, name, calls, fromPath.readAsTextByID(1), fromPath.setSrc(zipPath + '.missing')];)"),
            "[true,2003,0,null,false]");
}

TEST_F(ZipFileTest, BuffersThatAreNotArchivesLeaveAClearState) {
  write(dir.file("one/a.txt"), "a");
  ASSERT_TRUE(run("cd " + dir.path() + "/one && zip ../one.zip a.txt"));
  setBuffer("bytes", ScratchDir::read(dir.file("one.zip")));
  // The order matters. An empty buffer is refused but leaves the earlier archive open, so a.txt
  // still reads; after the six bytes that are no archive, it reads as null. The last case puts the
  // archive 4 bytes into a larger buffer, so the view's own offset and length must be respected.
  EXPECT_EQ(context.json(R"(
    var z = new ZipFile();
    var first = z.setBuffer(bytes);
    var empty = z.setBuffer(new ArrayBuffer(0));
    var stillOpen = z.readAsTextByName('a.txt');
    var notBytes = z.setBuffer('text');
    var notZip = z.setBuffer(new Uint8Array([1, 2, 3, 4, 5, 6]));
    var middle = new Uint8Array(bytes.byteLength + 8);
    middle.set(new Uint8Array(bytes), 4);
    var viewed = new ZipFile().setBuffer(new Uint8Array(middle.buffer, 4, bytes.byteLength));
    return [first, empty, stillOpen, notBytes, notZip, z.readAsTextByName('a.txt'), viewed];)"),
            R"([true,false,"a",false,false,null,true])");
}

TEST_F(ZipFileTest, EntriesClaimingMoreThanTheyHoldReadAsNull) {
  write(dir.file("big/zeros.bin"), std::string(100000, '\0'));
  write(dir.file("big/plain.bin"), "12345678");
  ASSERT_TRUE(run("cd " + dir.path() + "/big && zip ../deflated.zip zeros.bin"));
  ASSERT_TRUE(run("cd " + dir.path() + "/big && zip -0 ../stored.zip plain.bin"));
  std::string deflated = ScratchDir::read(dir.file("deflated.zip"));
  std::string stored = ScratchDir::read(dir.file("stored.zip"));
  // A header claiming 4 GiB, one claiming more than a buffer holds, and
  // entries whose data ends before their claimed size.
  setBuffer("huge", withClaimedSize(deflated, 0xFFFFFFF0u));
  setBuffer("overLimit", withClaimedSize(stored, 0x30000000u));
  // The data inflates to 100000 bytes, 500 fewer than claimed here; the stored entry below holds 8
  // bytes and claims 20.
  setBuffer("shortDeflated", withClaimedSize(deflated, 100500));
  setBuffer("shortStored", withClaimedSize(stored, 20));
  // attempt() tells an archive that does not open from an entry that does not read, so four nulls
  // mean that each archive opened and only the read was refused.
  EXPECT_EQ(context.json(R"(
    function attempt(bytes) {
      var z = new ZipFile();
      if (!z.setBuffer(bytes)) return 'unopened';
      return z.readAsArrayBufferByID(0);
    }
    return [attempt(huge), attempt(overLimit), attempt(shortDeflated), attempt(shortStored)];)"),
            "[null,null,null,null]");
}

} // namespace
} // namespace zelo::test
