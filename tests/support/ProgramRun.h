#pragma once
// Runs a program with arguments through the shell and answers what it wrote
// (standard output and error together), followed by "\nEXIT <status>".
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zelo::test {

// What the program wrote, without the exit line; status gets its wait
// status (-1 when it could not be started).
inline std::string runProgramOutput(const std::string& program, const std::string& args,
                                    int& status) {
  std::string command = program + " " + args + " 2>&1";
  std::string output;
  status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
  status = pclose(pipe);
  return output;
}

inline std::string runProgram(const std::string& program, const std::string& args) {
  int status = -1;
  std::string output = runProgramOutput(program, args, status);
  if (status == -1 && output.empty()) return output;
  return output + "\nEXIT " + std::to_string(status);
}

// Runs a shell command line that ends in "exec program ...", handing what
// it has written so far and its process id to watch after every read;
// answers everything it wrote and sets status to its wait status.
inline std::string runProgramWatched(const std::string& command,
                                     const std::function<void(const std::string&, pid_t)>& watch,
                                     int& status) {
  status = -1;
  int fds[2];
  if (pipe(fds) != 0) return std::string();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char chunk[4096];
  for (ssize_t n; pid > 0 && (n = read(fds[0], chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<size_t>(n));
    watch(output, pid);
  }
  close(fds[0]);
  if (pid > 0) waitpid(pid, &status, 0);
  return output;
}

// Like runProgram, but stops the program (SIGTERM) as soon as what it wrote
// holds marker; a program that never writes it runs to its own end.
// markerSeen, when given, gets the moment the marker was read.
inline std::string runProgramUntil(const std::string& program, const std::string& args,
                                   const std::string& marker,
                                   std::chrono::steady_clock::time_point* markerSeen = nullptr) {
  bool stopped = false;
  int status = -1;
  std::string output = runProgramWatched(
      "exec " + program + " " + args,
      [&](const std::string& written, pid_t pid) {
        if (stopped || written.find(marker) == std::string::npos) return;
        stopped = true;
        if (markerSeen) *markerSeen = std::chrono::steady_clock::now();
        kill(pid, SIGTERM);
      },
      status);
  return output + "\nEXIT " + std::to_string(status);
}

// What the program wrote: run to its end without a marker, else stopped as
// runProgramUntil does. A program stopped at its marker may be ended before
// its own last line on a loaded machine: markerSeen says which it was.
inline std::string runProgramToMarker(const std::string& program, const std::string& args,
                                      const std::string& marker, bool& markerSeen) {
  int status = -1;
  std::string output = marker.empty() ? runProgramOutput(program, args, status)
                                      : runProgramUntil(program, args, marker);
  markerSeen = !marker.empty() && output.find(marker) != std::string::npos;
  return output;
}

// The output with each "  (the line above came N more times)" of the log
// given back as the N lines it counts: for a test that counts what a game
// said, not how the log wrote it.
inline std::string everyLine(const std::string& output) {
  static const std::string kCame = "  (the line above came ";
  std::string out, previous;
  size_t begin = 0;
  while (begin < output.size()) {
    size_t end = output.find('\n', begin);
    size_t next = end == std::string::npos ? output.size() : end + 1;
    std::string line = output.substr(begin, next - begin);
    begin = next;
    if (line.rfind(kCame, 0) == 0) {
      unsigned long again = std::strtoul(line.c_str() + kCame.size(), nullptr, 10);
      for (unsigned long i = 0; i < again; ++i) out += previous;
      continue;
    }
    out += line;
    previous = line;
  }
  return out;
}

} // namespace zelo::test
