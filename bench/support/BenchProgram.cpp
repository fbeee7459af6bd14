/*
 * Spawns a child process with its output redirected, then drains its errors and collects its exit.
 * The constructor gives the pipe's write end to the child and keeps the read end, which readErrors
 * polls; waitForEnd and the destructor drain through it before they wait. A zero m_pid means no
 * child is left to signal or reap, a negative m_errors that there is no pipe.
 */
#include "BenchProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

extern char** environ;

namespace zelo::bench {

namespace {

// The pointers lead into the strings of texts, which must outlive the spawn unchanged; the closing
// null ends the list, as argv and envp require.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (auto& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

} // namespace

BenchProgram::BenchProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           bool keepErrors) {
  int ends[2] = {-1, -1};
  if (keepErrors && pipe(ends) != 0) return;
  std::vector<std::string> argTexts = args, envTexts = env;
  for (char** at = environ; *at; ++at) envTexts.emplace_back(*at);
  std::vector<char*> argv = pointers(argTexts), envp = pointers(envTexts);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (keepErrors) {
    posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!keepErrors) return;
  // While this process held a write end open, reading would never meet the end of the file after
  // the child exits.
  close(ends[1]);
  if (m_pid) m_errors = ends[0];
  else close(ends[0]);
}

BenchProgram::~BenchProgram() {
  if (m_pid) {
    kill(m_pid, SIGTERM);
    // Read on, so a program writing its last lines cannot block on the pipe.
    std::string rest;
    while (readErrors(rest, 10000)) rest.clear();
    waitpid(m_pid, nullptr, 0);
  }
  if (m_errors >= 0) close(m_errors);
}

int BenchProgram::waitForEnd(rusage& usage) {
  usage = rusage{};
  if (!m_pid) return -1;
  std::string rest;
  while (readErrors(rest, 100000)) rest.clear();
  int status = 0;
  pid_t ended = wait4(m_pid, &status, 0, &usage);
  // The child is reaped, so the destructor must not signal or wait for this pid again.
  m_pid = 0;
  return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool BenchProgram::readErrors(std::string& text, int timeoutMs) {
  pollfd ready{m_errors, POLLIN, 0};
  if (m_errors < 0 || poll(&ready, 1, timeoutMs) <= 0) return false;
  char block[4096];
  ssize_t got = read(m_errors, block, sizeof block);
  if (got <= 0) return false;
  text.append(block, static_cast<size_t>(got));
  return true;
}

} // namespace zelo::bench
