#pragma once
// The start of every fuzz target that drives the engine (each includes it once):
// one software-rasteriser thread, no log flood from the refusals the inputs
// provoke, and a memory budget the fuzzer's memory limit can hold.
#include <cstdlib>

#include "JMLog.h"
#include "JMMemoryBudget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("LP_NUM_THREADS", "1", 0);
  zelo::logLevel = 0;
  zelo::JMMemoryBudget::instance().setLimit(uint64_t{512} << 20);
  return 0;
}
