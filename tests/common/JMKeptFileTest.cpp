// A kept file as a player's disk may leave it: what stands in its place and
// cannot be read is moved aside or, when it cannot be moved, never written
// over; temporary files of stopped writers go, those of running ones stay.
#include "JMKeptFile.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelo {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

TEST(JMKeptFile, WhatStandsInThePlaceOfAFileIsKeptAsideOrNeverWrittenOver) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchDir&)> place; // answers the kept file's path
    JMKeptFile::Read read;
    bool writes;      // a new state can be written after the read
    bool keptAside;   // something now stands beside the path
  };
  std::vector<Case> cases = {
      {"a whole file", [](const ScratchDir& d) { return d.write("f.json", "[1]"); }, JMKeptFile::Read::Whole, true,
       false},
      {"nothing", [](const ScratchDir& d) { return d.file("f.json"); }, JMKeptFile::Read::Missing, true, false},
      {"no folder yet", [](const ScratchDir& d) { return d.file("not/yet/f.json"); }, JMKeptFile::Read::Missing,
       true, false},
      {"a directory",
       [](const ScratchDir& d) {
         fs::create_directories(d.file("f.json"));
         d.write("f.json/inside", "keep");
         return d.file("f.json");
       },
       JMKeptFile::Read::Missing, true, true},
      {"a symlink loop",
       [](const ScratchDir& d) {
         fs::create_symlink(d.file("f.json"), d.file("f.json"));
         return d.file("f.json");
       },
       JMKeptFile::Read::Missing, true, true},
      {"a named pipe",
       [](const ScratchDir& d) {
         mkfifo(d.file("f.json").c_str(), 0666);
         return d.file("f.json");
       },
       JMKeptFile::Read::Missing, true, true},
      {"a file where the folder should be",
       [](const ScratchDir& d) { return d.write("plain", "x") + "/f.json"; }, JMKeptFile::Read::Missing, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string path = c.place(dir);
    JMKeptFile file(path, "The test file");
    std::string bytes;
    EXPECT_EQ(file.read(bytes), c.read);
    if (c.read == JMKeptFile::Read::Whole) EXPECT_EQ(bytes, "[1]");
    EXPECT_EQ(file.write("[2]"), c.writes) << file.error();
    if (c.writes) EXPECT_EQ(ScratchDir::read(path), "[2]");
    size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      beside += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_EQ(beside, c.keptAside ? 1u : 0u);
  }
}

// A lock or room file opens whatever stands in its place: what is not a
// file is kept aside and a fresh file made, never waited on.
TEST(JMKeptFile, WhatStandsInThePlaceOfALockIsKeptAsideForAFreshFile) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> place;
    bool keptAside;
  };
  std::vector<Case> cases = {
      {"nothing", [](const std::string&) {}, false},
      {"a file", [](const std::string& path) { std::ofstream(path) << "x"; }, false},
      {"a directory", [](const std::string& path) { fs::create_directories(path + "/inside"); }, true},
      {"a symlink loop", [](const std::string& path) { fs::create_symlink(path, path); }, true},
      {"a named pipe", [](const std::string& path) { mkfifo(path.c_str(), 0666); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string path = dir.file("f.lock");
    c.place(path);
    JMKeptFile file(path, "The test lock");
    int fd = file.openInPlace();
    ASSERT_GE(fd, 0) << file.error();
    struct stat info {};
    EXPECT_TRUE(fstat(fd, &info) == 0 && S_ISREG(info.st_mode));
    close(fd);
    size_t beside = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      beside += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    EXPECT_EQ(beside, c.keptAside ? 1u : 0u);
  }
}

// A write never replaces what it could not read, whether or not a read came
// first (one that could not move it aside leaves it just so).
TEST(JMKeptFile, AWriteNeverReplacesWhatCannotBeRead) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "a symlink loop" : "a directory");
    ScratchDir dir;
    std::string path = dir.file("f.json");
    if (loop) fs::create_symlink(path, path);
    else dir.write((fs::create_directories(path), "f.json/inside"), "keep");
    JMKeptFile file(path, "The test file");
    EXPECT_FALSE(file.write("[2]"));
    EXPECT_NE(file.error().find("not written over"), std::string::npos) << file.error();
    EXPECT_TRUE(loop ? fs::is_symlink(path) : ScratchDir::read(path + "/inside") == "keep");
  }
}

TEST(JMKeptFile, TemporaryFilesOfStoppedWritersAreRemovedAtRead) {
  ScratchDir dir;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  std::string stale = dir.write("f.json.tmp" + std::to_string(gone) + ".3", "cut");
  std::string running = dir.write("f.json.tmp" + std::to_string(getppid()) + ".0", "in progress");
  std::string own = dir.write("f.json.tmp" + std::to_string(getpid()) + ".0", "mine");
  std::string other = dir.write("g.json.tmp" + std::to_string(gone) + ".0", "another file's");
  JMKeptFile file(dir.file("f.json"), "The test file");
  std::string bytes;
  EXPECT_EQ(file.read(bytes), JMKeptFile::Read::Missing);
  EXPECT_FALSE(fs::exists(stale));
  for (const std::string& kept : {running, own, other}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

} // namespace
} // namespace zelo
