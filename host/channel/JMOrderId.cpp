/*
 * Builds an order id from two 64-bit random numbers drawn under a shared lock.
 */
#include "JMOrderId.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>

namespace zelo {

std::string newOrderId() {
  static std::mutex mutex;
  static std::mt19937_64 generator{std::random_device{}()};
  uint64_t high, low;
  {
    std::lock_guard<std::mutex> lock(mutex);
    high = generator();
    low = generator();
  }
  // Digit 13 becomes 4 and, on the next line, digit 17 becomes 8, 9, a or b.
  high = (high & ~0xF000ull) | 0x4000ull;
  low = (low & ~(3ull << 62)) | (2ull << 62);
  char text[33];
  snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
           static_cast<unsigned long long>(low));
  return text;
}

} // namespace zelo
