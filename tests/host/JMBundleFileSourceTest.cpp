/*
 * Checks how a file source answers for names below a bundle directory, through its existence, size
 * and two load calls. Each test builds a source over a scratch tree and asks it by relative name.
 * One load hands back a block that the caller must free, the other fills memory from a callback.
 * The cases cover empty and missing files, names that climb out of the root, and a second
 * directory mounted over part of the bundle.
 */
#include "JMBundleFileSource.h"
#include "ScratchDir.h"
#include "WriteTree.h"

#include <gtest/gtest.h>

#include <memory>

using zelo::JMBundleFileSource;
using zelo::test::ScratchDir;

namespace {

// The holder is a unique_ptr passed as an untyped pointer; it owns the block from here on and
// frees any earlier one. The extra byte leaves room for a closing zero after the content.
void* allocate(int length, void* holder) {
  auto* block = new unsigned char[length + 1];
  static_cast<std::unique_ptr<unsigned char[]>*>(holder)->reset(block);
  return block;
}

class BundleSource : public testing::Test {
protected:
  void SetUp() override {
    zelo::test::writeTree(m_dir.path(), "scripts/a.js", "var a = 1;");
    zelo::test::writeTree(m_dir.path(), "empty.txt", "");
    // This file lies under game/ in the bundle itself, so the mount test can tell whether the
    // bundle still shows through a mounted directory.
    zelo::test::writeTree(m_dir.path(), "game/only-in-bundle.js", "bundle");
    zelo::test::writeTree(m_game.path(), "main.js", "game");
  }
  ScratchDir m_dir;
  ScratchDir m_game;
};

TEST_F(BundleSource, ReadsFilesBelowTheRoot) {
  JMBundleFileSource source(m_dir.path());
  EXPECT_TRUE(source.isFileExist("scripts/a.js"));
  EXPECT_EQ(source.getFileSize("scripts/a.js"), 10);
  unsigned char* block = nullptr;
  int length = -1;
  ASSERT_TRUE(source.loadFileContent("scripts/a.js", &block, &length));
  // The block comes from new[], so it needs the array form of unique_ptr. It is taken over only
  // after the load is known to have succeeded.
  std::unique_ptr<unsigned char[]> owned(block);
  EXPECT_EQ(length, 10);
  // The string comparison relies on a zero byte after the ten bytes of content, which the reported
  // length doesn't count.
  EXPECT_STREQ(reinterpret_cast<char*>(block), "var a = 1;");
}

TEST_F(BundleSource, EmptyFileLoadsAsOneZeroByte) {
  JMBundleFileSource source(m_dir.path());
  EXPECT_TRUE(source.isFileExist("empty.txt"));
  EXPECT_EQ(source.getFileSize("empty.txt"), 0);
  unsigned char* block = nullptr;
  int length = -1;
  ASSERT_TRUE(source.loadFileContent("empty.txt", &block, &length));
  std::unique_ptr<unsigned char[]> owned(block);
  EXPECT_EQ(length, 0);
  // Even with length 0 there is a block to read and to free, so callers needn't treat an empty
  // file as a null pointer.
  EXPECT_EQ(block[0], 0);
}

TEST_F(BundleSource, LeadingSlashStaysInside) {
  JMBundleFileSource source(m_dir.path());
  EXPECT_TRUE(source.isFileExist("/scripts/a.js"));
  // There is no directory x in the tree: the name has to be reduced as text to scripts/a.js before
  // the disk is asked.
  EXPECT_TRUE(source.isFileExist("scripts/./x/../a.js"));
}

TEST_F(BundleSource, NamesLeavingTheRootAreMissing) {
  ScratchDir outside;
  outside.write("secret.txt", "secret");
  JMBundleFileSource source(m_dir.path());
  // Takes the last component of the other directory: for /tmp/b the name becomes ../b/secret.txt,
  // which points at a real file when both directories have the same parent.
  std::string escape = "../" + outside.path().substr(outside.path().rfind('/') + 1) + "/secret.txt";
  for (const std::string& name : {escape, std::string("scripts/../../etc/passwd"),
                                  std::string(".."), std::string("")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(source.isFileExist(name.c_str()));
    EXPECT_EQ(source.getFileSize(name.c_str()), 0);
    unsigned char* block = nullptr;
    int length = 0;
    EXPECT_FALSE(source.loadFileContent(name.c_str(), &block, &length));
    EXPECT_EQ(block, nullptr);
    std::unique_ptr<unsigned char[]> holder;
    EXPECT_FALSE(source.loadFileWithAllocator(name.c_str(), allocate, &holder, &length));
  }
}

TEST_F(BundleSource, MissingFileAnswersFalseEverywhere) {
  JMBundleFileSource source(m_dir.path());
  EXPECT_FALSE(source.isFileExist("nothing.js"));
  EXPECT_EQ(source.getFileSize("nothing.js"), 0);
  unsigned char* block = nullptr;
  int length = 7;
  EXPECT_FALSE(source.loadFileContent("nothing.js", &block, &length));
  // A failed load leaves the caller's length as it was.
  EXPECT_EQ(length, 7);
}

TEST_F(BundleSource, AllocatorLoadAndMountedGameDirectory) {
  JMBundleFileSource source(m_dir.path());
  source.mount("game", m_game.path());
  std::unique_ptr<unsigned char[]> holder;
  int length = 0;
  ASSERT_TRUE(source.loadFileWithAllocator("game/main.js", allocate, &holder, &length));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(holder.get()), length), "game");
  // A mount replaces the bundle's own directory of that name; a file missing from the mounted one
  // is not looked up in the bundle.
  EXPECT_FALSE(source.isFileExist("game/only-in-bundle.js"));
  EXPECT_FALSE(source.isFileExist("game/../../x"));
  EXPECT_TRUE(source.isFileExist("scripts/a.js"));
}

} // namespace
