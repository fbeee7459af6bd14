#pragma once
// A benchmark's proof that it did its work: what its loop handled (bytes,
// nodes, frames) against what the case must handle, the same figure as its
// baseline's; or the output it made (a digest, decoded pixels) against the
// baseline's output. Anything else fails the run with the reporter's error
// line, which fails the smoke run too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace zelo::bench {

inline bool checkBenchWork(benchmark::State& state, const char* what, double done, double expected) {
  if (done == expected) return true;
  std::string message = std::string(what) + ": " + std::to_string(done) + " of " + std::to_string(expected);
  state.SkipWithError(message.c_str());
  return false;
}

inline bool checkBenchOutput(benchmark::State& state, const char* what, const void* made, size_t madeSize,
                             const void* expected, size_t expectedSize) {
  if (madeSize == expectedSize && (madeSize == 0 || std::memcmp(made, expected, madeSize) == 0)) return true;
  std::string message = std::string(what) + ": " + std::to_string(madeSize) + " bytes made, " +
                        std::to_string(expectedSize) + " expected" +
                        (madeSize == expectedSize ? ", and they differ" : "");
  state.SkipWithError(message.c_str());
  return false;
}

} // namespace zelo::bench
