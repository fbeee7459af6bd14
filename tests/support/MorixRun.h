#pragma once
// Runs the morix program as a user would, with its output in a file, and
// can send it a signal once a text shows up in that output. The test program
// names the program it runs in MORIX_PROGRAM.
#include "ScratchDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zelo::test {

struct MorixRun {
  std::string output;
  bool exited = false;  // false: it had to be killed at the limit
  int exitCode = -1;
  std::chrono::milliseconds afterSignal{0};  // from the signal to the exit
};

struct MorixRunOptions {
  std::chrono::seconds limit{60};
  int signal = 0;             // sent once signalWhen appears in the output
  std::string signalWhen;
  std::function<void(pid_t)> beforeSignal;  // looks at the running program first
};

inline bool has(const MorixRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

inline std::string readWhole(const std::string& path) { return ScratchDir::read(path); }

inline MorixRun runMorix(const std::vector<std::string>& args, const MorixRunOptions& options = {}) {
  using Clock = std::chrono::steady_clock;
  ScratchDir scratch;
  std::string outPath = scratch.file("output.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> all = {MORIX_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  MorixRun run;
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  auto deadline = Clock::now() + options.limit;
  Clock::time_point signalled{};
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.exited = true;
      break;
    }
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    if (options.signal && signalled == Clock::time_point{} &&
        readWhole(outPath).find(options.signalWhen) != std::string::npos) {
      if (options.beforeSignal) options.beforeSignal(pid);
      kill(pid, options.signal);
      signalled = Clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (signalled != Clock::time_point{})
    run.afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
  if (run.exited) run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.output = readWhole(outPath);
  return run;
}

// Runs until marker shows up in the output, then stops the program as a
// user would (SIGTERM); killed at limit.
inline MorixRun runMorixUntil(const std::vector<std::string>& args, const std::string& marker,
                              std::chrono::seconds limit = std::chrono::seconds(60)) {
  MorixRunOptions options;
  options.limit = limit;
  options.signal = SIGTERM;
  options.signalWhen = marker;
  return runMorix(args, options);
}

// text with every key replaced by value.
inline std::string replacedText(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

// A copy of the program's bundle in dir, with lines added to its config.ini.
inline std::string bundleWithConfig(const ScratchDir& dir, const std::string& lines) {
  std::filesystem::copy(MORIX_BUNDLE_DIR, dir.path(), std::filesystem::copy_options::recursive);
  dir.write("config.ini", ScratchDir::read(dir.file("config.ini")) + "\n" + lines + "\n");
  return dir.path();
}

// A local game: a directory holding main.js.
inline std::string writeGame(const ScratchDir& dir, const std::string& mainJs) {
  dir.write("main.js", mainJs);
  return dir.path();
}

} // namespace zelo::test
