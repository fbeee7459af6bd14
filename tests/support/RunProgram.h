#pragma once
// Runs a program through the shell and returns what it printed on both
// streams, followed by a line "EXIT <wait status>".
#include <cstdio>
#include <string>

namespace zelo::test {

inline std::string runProgram(const std::string& program, const std::string& args) {
  std::string command = program + " " + args + " 2>&1";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
  int status = pclose(pipe);
  output += "\nEXIT " + std::to_string(status);
  return output;
}

} // namespace zelo::test
