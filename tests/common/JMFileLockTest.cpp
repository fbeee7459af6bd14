#include "JMFileLock.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using zelo::JMFileLock;
using zelo::test::ScratchDir;

// A holder that removes its lock file as it lets go (a lease no entry names
// any more) while another waits for it: the waiter's lock is on the file at
// the path, made anew, and a third one finds it taken.
TEST(JMFileLock, AWaiterForAFileItsHolderRemovedLocksTheOneAtThePath) {
  ScratchDir dir;
  std::string path = dir.file("lease");
  auto holder = std::make_unique<JMFileLock>(path, 0);
  ASSERT_TRUE(holder->locked());
  enum { kWaiting, kLocked, kRefused, kDone };
  std::atomic<int> state{kWaiting};
  std::thread waiter([&] {
    JMFileLock lock(path, 5000);
    state = lock.locked() ? kLocked : kRefused;
    while (state != kDone) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  // The waiter opens the file before it waits; the order the test wants is
  // the likely one, and either order must end the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  unlink(path.c_str());
  holder.reset();
  while (state == kWaiting) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(state, kLocked);
  EXPECT_TRUE(std::filesystem::exists(path));
  JMFileLock third(path, 0);
  EXPECT_FALSE(third.locked());
  EXPECT_TRUE(third.busy());
  state = kDone;
  waiter.join();
}

} // namespace
