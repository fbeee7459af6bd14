#include "JMFileLockTurn.h"
#include "ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace zelo;
using zelo::test::ScratchDir;
using namespace std::chrono_literals;

// A process that rewrites the data all the time: it holds the lock for a
// write of a few milliseconds and takes it again at once, until killed.
pid_t startBusyWriter(const std::string& lockPath) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  JMFileLockTurn turn(lockPath);
  for (;;) {
    if (auto lock = turn.take(0); lock && lock->locked()) std::this_thread::sleep_for(5ms);
    else std::this_thread::sleep_for(1ms);
  }
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// Tries without waiting, a few milliseconds apart, as a game's frames do;
// answers how many it took to get the lock, or 0 when none of them did.
int triesUntilLocked(JMFileLockTurn& turn, int tries) {
  for (int i = 1; i <= tries; ++i) {
    if (auto lock = turn.take(0); lock && lock->locked()) return i;
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

// The writer's gaps between writes are far too short for a try to land in;
// the waiting process gets in because the writer lets it have the next turn.
TEST(JMFileLockTurn, AProcessWritingAllTheTimeLetsAWaitingOneInAfterItsWrite) {
  ScratchDir dir;
  std::string lockPath = dir.file("store.lock");
  pid_t writer = startBusyWriter(lockPath);
  ASSERT_GT(writer, 0);
  std::this_thread::sleep_for(50ms);
  for (int round = 0; round < 20; ++round) {
    JMFileLockTurn turn(lockPath);
    int tries = triesUntilLocked(turn, 50);
    EXPECT_GT(tries, 0) << "round " << round;
    EXPECT_FALSE(turn.keepsTheTurn());
  }
  stop(writer);
}

// A process that waited for its turn and died does not keep the others out.
TEST(JMFileLockTurn, ATurnKeptByAProcessThatDiedIsFree) {
  ScratchDir dir;
  std::string lockPath = dir.file("store.lock");
  auto held = std::make_unique<JMFileLock>(lockPath, 0);
  ASSERT_TRUE(held->locked());
  pid_t waiter = fork();
  if (waiter == 0) {
    JMFileLockTurn turn(lockPath);
    bool refusedAndKept = !turn.take(0) && turn.keepsTheTurn();
    _exit(refusedAndKept ? 0 : 1);
  }
  int status = -1;
  waitpid(waiter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  held.reset();
  JMFileLockTurn turn(lockPath);
  auto lock = turn.take(0);
  EXPECT_TRUE(lock && lock->locked());
}

} // namespace
