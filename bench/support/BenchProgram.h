#pragma once
// The morix program (or any other) started by a benchmark as a player
// starts it: its standard output dropped, its standard error dropped or
// kept in a pipe the benchmark reads. Stopped with SIGTERM and waited for
// when it goes.
#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace zelo::bench {

class BenchProgram {
public:
  // args[0] is the program's path; env is added to this process's own.
  BenchProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
               bool keepErrors);
  ~BenchProgram();
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  bool started() const { return m_pid != 0; }
  pid_t pid() const { return m_pid; }
  // Appends what the program wrote to its standard error since the last
  // call, waiting at most timeoutMs for something; false once it has ended
  // or wrote nothing in that time (or its errors are not kept).
  bool readErrors(std::string& text, int timeoutMs);
  // Waits for the program to end by itself (a run of --frames N), its
  // errors read meanwhile; answers its exit status (-1 when it did not
  // start) and fills in what it used (ru_maxrss: its peak memory in KiB).
  int waitForEnd(rusage& usage);

private:
  pid_t m_pid = 0;
  int m_errors = -1;
};

} // namespace zelo::bench
