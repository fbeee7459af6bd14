#pragma once
// The --smoke option of the benchmarks that run the program whole: their
// ctest entry only shows that they run, so each case runs briefly (a
// figure too short to keep). Taken out of the arguments before the
// benchmark library reads them.
#include <algorithm>
#include <cstdlib>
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

// The repetitions of a benchmark that fixes its own: one in the smoke run
// ctest makes of every benchmark (it sets MORIX_BENCH_SMOKE), where only
// whether each case runs and does its work counts, not its figure.
inline int smokeOr(int iterations) { return std::getenv("MORIX_BENCH_SMOKE") ? 1 : iterations; }

} // namespace zelo::bench
