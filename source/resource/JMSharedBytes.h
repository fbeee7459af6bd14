#pragma once
// A byte block shared between the cache and whoever asked for it.
#include <cstdint>
#include <memory>

namespace zelo {

struct JMSharedBytes {
  std::shared_ptr<unsigned char[]> data;
  int32_t length = 0;

  // A new uninitialised block of length bytes (at least one is allocated).
  void allocate(int32_t n) {
    data.reset(new unsigned char[n > 0 ? n : 1]);
    length = n;
  }
  void reset() {
    data.reset();
    length = 0;
  }
};

} // namespace zelo
