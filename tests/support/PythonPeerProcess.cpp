/*
 * Starts a Python script as a child process with pipes on its standard input and output, and hands
 * out what it prints line by line under a deadline. The constructor blocks in readLine for the
 * port line, so later readLine calls go on from the bytes left in m_buffer. The write end of the
 * input pipe stays open for the object's life, and closing it tells the peer to end.
 */
#include "PythonPeerProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelo::test {
PythonPeerProcess::PythonPeerProcess(const std::string& script,
                                     const std::vector<std::string>& args) {
  int in[2], out[2];
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  std::vector<std::string> argv{"/usr/bin/python3", script};
  argv.insert(argv.end(), args.begin(), args.end());
  m_pid = fork();
  if (m_pid == 0) {
    // The child must also drop its copy of in[1] below, or its own input would never reach end of
    // file.
    dup2(in[0], 0);
    dup2(out[1], 1);
    ::close(in[1]);
    ::close(out[0]);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Reached only when execv fails; the parent then reads end of output and the port stays 0.
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  m_stdin = in[1];
  m_stdout = out[0];
  std::string first = readLine(20000);
  // "PORT 8123" gives 8123, since the digits start at offset 5.
  if (first.rfind("PORT ", 0) == 0) m_port = std::atoi(first.c_str() + 5);
}

PythonPeerProcess::~PythonPeerProcess() {
  if (m_stdin >= 0) ::close(m_stdin);
  if (m_pid > 0) {
    // A peer that does not notice its closed input within 2 s is ended.
    for (int i = 0; i < 200; ++i) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        break;
      }
      usleep(10000);
    }
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  if (m_stdout >= 0) ::close(m_stdout);
}

std::string PythonPeerProcess::readLine(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    size_t newline = m_buffer.find('\n');
    if (newline != std::string::npos) {
      std::string line = m_buffer.substr(0, newline);
      m_buffer.erase(0, newline + 1);
      return line;
    }
    // Recomputed each round, so output trickling in without a newline cannot stretch the total
    // wait.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0 || m_stdout < 0) return {};
    pollfd fd{m_stdout, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left)) <= 0) return {};
    char chunk[512];
    ssize_t n = read(m_stdout, chunk, sizeof chunk);
    // A partial line stays in m_buffer for the next call.
    if (n <= 0) return {};
    m_buffer.append(chunk, static_cast<size_t>(n));
  }
}

bool runShell(const std::string& command) { return std::system(command.c_str()) == 0; }

} // namespace zelo::test
