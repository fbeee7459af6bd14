// A vector on zero pages reads zero everywhere, however its block was used
// before, for every size from a few bytes to many megabytes, and keeps what
// is written to it.
#include "JMZeroPageAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zelo {
namespace {

template <class T>
using ZeroVector = std::vector<T, JMZeroPageAllocator<T>>;

// Blocks of the size asked, filled with ones and freed: the next of that
// size may come back from the heap as it was left.
void leaveDirtyBlocks(size_t bytes) {
  for (int i = 0; i < 4; ++i) {
    void* block = std::malloc(bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xFF, bytes);
    std::free(block);
  }
}

template <class T>
void checkZeroedAndWritable(size_t count) {
  SCOPED_TRACE(count);
  leaveDirtyBlocks(count * sizeof(T));
  ZeroVector<T> values(count);
  ASSERT_EQ(values.size(), count);
  EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](T v) { return v == 0; }));
  values[count / 2] = 7;
  values.push_back(9);
  EXPECT_EQ(values[count / 2], 7);
  EXPECT_EQ(values.back(), 9);
  ZeroVector<T> filled(count, T(3));
  EXPECT_TRUE(std::all_of(filled.begin(), filled.end(), [](T v) { return v == 3; }));
}

TEST(JMZeroPageAllocator, EverySizeReadsZeroWhateverTheHeapLeftAndKeepsWrites) {
  for (size_t count : {size_t{1}, size_t{3}, size_t{100}, size_t{4096}, size_t{70000}, size_t{1} << 20,
                       size_t{2048} * 512})
    checkZeroedAndWritable<uint32_t>(count);
  for (size_t count : {size_t{1}, size_t{512} * 512, size_t{3} << 20}) checkZeroedAndWritable<uint16_t>(count);
}

} // namespace
} // namespace zelo
