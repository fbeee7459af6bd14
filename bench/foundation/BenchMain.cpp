#include <benchmark/benchmark.h>

#include <malloc.h>

// Large blocks freed by one iteration are kept for the next instead of
// going back to the system, so the decoders' fresh output blocks measure
// decoding, not page faults.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 512 << 20);
  mallopt(M_TRIM_THRESHOLD, 1024 << 20);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
