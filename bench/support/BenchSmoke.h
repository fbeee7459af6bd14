#pragma once
// The --smoke option of the benchmarks that run the program whole: their
// ctest entry only shows that they run, so each case runs briefly (a
// figure too short to keep). Taken out of the arguments before the
// benchmark library reads them.
#include <algorithm>
#include <cstring>

namespace zelo::bench {

inline bool takeSmokeOption(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") != 0) continue;
    std::copy(argv + i + 1, argv + argc + 1, argv + i);
    --argc;
    return true;
  }
  return false;
}

} // namespace zelo::bench
