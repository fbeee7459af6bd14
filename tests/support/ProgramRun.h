#pragma once
// Runs a program with arguments through the shell and answers what it wrote
// (standard output and error together), followed by "\nEXIT <status>".
#include <cstdio>
#include <string>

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

} // namespace zelo::test
