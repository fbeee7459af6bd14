// The background writer of a state kept in memory: a burst of changes
// becomes at most two writes, a flush, a stop or the writer's end puts the
// last state on disk (in a folder made for it), and a failed write is logged
// without keeping a flush waiting.
#include "JMBackgroundFileWriter.h"
#include "JMLiveThreads.h"
#include "LogCapture.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace zelo {
namespace {

using test::ScratchDir;

// An hour between writes: any write but the first comes from a flush.
struct WrittenCounter {
  std::atomic<int> value{0};
  std::atomic<int> snapshots{0};
  std::unique_ptr<JMBackgroundFileWriter> writer = std::make_unique<JMBackgroundFileWriter>(
      "test writer", std::chrono::hours(1), [this] {
        ++snapshots;
        return std::to_string(value.load());
      });

  void set(int v) {
    value = v;
    writer->changed();
  }

  // The first state, 1, written at path and flushed.
  void writeFirst(const std::string& path) {
    writer->setPath(path);
    set(1);
    writer->flush(true);
  }
};

TEST(JMBackgroundFileWriter, ABurstOfChangesIsWrittenOnceAndFlushedInFull) {
  ScratchDir dir;
  std::string path = dir.file("not/yet/there/state.txt");
  WrittenCounter counter;
  counter.writer->setPath(path);
  for (int i = 1; i <= 10000; ++i) counter.set(i);
  counter.writer->flush(true);
  EXPECT_EQ(ScratchDir::read(path), "10000");
  EXPECT_LE(counter.snapshots.load(), 2);

  int before = counter.snapshots.load();
  counter.writer->flush(true);
  EXPECT_EQ(counter.snapshots.load(), before) << "nothing changed, nothing written";
}

TEST(JMBackgroundFileWriter, TheEndOfTheWriterWritesTheLastChange) {
  ScratchDir dir;
  std::string path = dir.file("state.txt");
  WrittenCounter counter;
  counter.writeFirst(path);
  counter.set(2); // within the hour: only the end writes it
  counter.writer.reset();
  EXPECT_EQ(ScratchDir::read(path), "2");
}

// A stop (the engine's end) writes the last change and ends the thread; a
// change made while stopped is written once a path starts it again.
TEST(JMBackgroundFileWriter, AStopWritesTheLastChangeAndEndsTheThreadUntilANewPath) {
  auto running = [] {
    auto names = JMLiveThreads::running();
    return std::count(names.begin(), names.end(), "test writer");
  };
  ScratchDir dir;
  std::string path = dir.file("state.txt");
  WrittenCounter counter;
  counter.writeFirst(path);
  counter.set(2);
  counter.writer->stop();
  EXPECT_EQ(ScratchDir::read(path), "2");
  EXPECT_EQ(running(), 0);
  counter.set(3);
  counter.writer->flush(true); // returns: nothing can write while stopped
  counter.writer->setPath(path);
  EXPECT_EQ(ScratchDir::read(path), "3");
  EXPECT_EQ(running(), 1);
}

TEST(JMBackgroundFileWriter, AFailedWriteIsLoggedAndTheFlushReturns) {
  ScratchDir dir;
  std::string blocker = dir.write("plain-file", "x");
  test::LogCapture log(1);
  WrittenCounter counter;
  counter.writer->setPath(blocker + "/state.txt");
  counter.set(1);
  counter.writer->flush(true);
  EXPECT_TRUE(log.contains("JMBackgroundFileWriter::writeFile cannot write " + blocker))
      << testing::PrintToString(log.lines());
  EXPECT_EQ(ScratchDir::read(blocker), "x");
}

} // namespace
} // namespace zelo
