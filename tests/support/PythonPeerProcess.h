#pragma once
// A test peer written in Python (tests/support/servers), run with Debian's
// /usr/bin/python3. The peer prints "PORT <n>" once it listens and ends
// when its standard input closes; the destructor closes it, then waits.
#include <string>
#include <vector>

namespace zelo::test {

class PythonPeerProcess {
public:
  // script: the full path of the peer script.
  PythonPeerProcess(const std::string& script, const std::vector<std::string>& args = {});
  ~PythonPeerProcess();
  PythonPeerProcess(const PythonPeerProcess&) = delete;
  PythonPeerProcess& operator=(const PythonPeerProcess&) = delete;

  // 0 when the peer did not start.
  int port() const { return m_port; }
  // The next line the peer printed after its port, waiting up to timeoutMs;
  // empty on time-out or end of output.
  std::string readLine(int timeoutMs);

private:
  int m_pid = -1;
  int m_stdin = -1;
  int m_stdout = -1;
  int m_port = 0;
  std::string m_buffer;
};

// Runs a command through /bin/sh; true when it exits with 0.
bool runShell(const std::string& command);

} // namespace zelo::test
