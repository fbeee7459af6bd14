/*
 * Two byte holders are put through their edge cases: one keeps a single block that it owns or
 * borrows, the other appends to a block that grows on demand. Lengths, capacities and raw bytes
 * are read back after calls that succeed and calls that are refused, since a refusal has to leave
 * the earlier state whole. The last test measures the process-wide memory budget against the use
 * found at its start.
 */
#include "JMBuffer.h"
#include "JMCommandBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using zelo::JMBuffer;
using zelo::JMCommandBuffer;

TEST(JMBuffer, NewIsEmptyAndCreateOwns) {
  JMBuffer b;
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(b.length(), 0);
  EXPECT_FALSE(b.owns());
  ASSERT_TRUE(b.create(10));
  EXPECT_EQ(b.length(), 10);
  EXPECT_TRUE(b.owns());
  ASSERT_TRUE(b.create(20)); // frees the first block (checked under ASan)
  EXPECT_EQ(b.length(), 20);
}

TEST(JMBuffer, LengthLimitRefusedNotWrapped) {
  JMBuffer b;
  EXPECT_TRUE(b.create(16));
  // The sum is made in 64 bits so that it reaches create as one past the limit. The refusal leaves
  // the 16 bytes from above in place.
  EXPECT_FALSE(b.create(int64_t{JMBuffer::kMaxLength} + 1));
  EXPECT_FALSE(b.create(-1));
  EXPECT_EQ(b.length(), 16);
}

TEST(JMBuffer, ClearKeepsBorrowedPointerAndReservedBit) {
  char text[] = "hello";
  JMBuffer b;
  b.setReserved(true);
  b.setData(text, 5, false);
  b.clear();
  EXPECT_EQ(b.length(), 0);
  EXPECT_EQ(b.chars(), text);
  EXPECT_TRUE(b.reserved());
  ASSERT_TRUE(b.create(4));
  EXPECT_TRUE(b.reserved());
  // This block came from create and is owned, so clear drops the pointer too, unlike the borrowed
  // text above.
  b.clear();
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_FALSE(b.owns());
}

TEST(JMCommandBuffer, GrowsExactlyByShortfallPlusStep) {
  JMCommandBuffer empty(0, 0);
  EXPECT_EQ(empty.capacity(), 0u);
  ASSERT_TRUE(empty.appendInt32(7));
  EXPECT_EQ(empty.capacity(), 4u);

  JMCommandBuffer stream(102400, 1280);
  EXPECT_EQ(stream.capacity(), 102400u + 1280u);
  EXPECT_TRUE(stream.expand(0));
  EXPECT_TRUE(stream.expand(-5));
  EXPECT_EQ(stream.capacity(), 102400u + 1280u);
}

TEST(JMCommandBuffer, AppendAlignsBlocksAndKeepsBytes) {
  JMCommandBuffer buf(0, 2);
  ASSERT_TRUE(buf.appendInt32(0x11223344));
  unsigned char five[5] = {1, 2, 3, 4, 5};
  unsigned char* at = buf.append(five, 5);
  ASSERT_NE(at, nullptr);
  // Four bytes are in and the five are padded to eight: 4 + 8 = 12. With alignment off the next
  // five add just five, giving 17.
  EXPECT_EQ(buf.written(), 12u);
  buf.setAlign(false);
  buf.append(five, 5);
  EXPECT_EQ(buf.written(), 17u);
  EXPECT_EQ(buf.append(nullptr, 3), nullptr);
  EXPECT_EQ(buf.written(), 17u);
  int32_t first;
  std::memcpy(&first, buf.data(), 4);
  EXPECT_EQ(first, 0x11223344);
  EXPECT_EQ(0, std::memcmp(buf.data() + 4, five, 5));
  EXPECT_EQ(0, std::memcmp(buf.data() + 12, five, 5));
}

TEST(JMCommandBuffer, PointerRoundTripAndRewind) {
  JMCommandBuffer buf(16, 16);
  int target = 0;
  ASSERT_TRUE(buf.appendPointer(&target));
  void* back;
  std::memcpy(&back, buf.data(), sizeof back);
  EXPECT_EQ(back, &target);
  buf.rewind();
  EXPECT_EQ(buf.written(), 0u);
  EXPECT_EQ(buf.capacity(), 32u);
}

// A stream's block is charged to the memory budget while held: growth past
// it is refused with the bytes kept, and an emptied stream trimmed gives
// what one large frame grew back.
TEST(JMCommandBuffer, IsChargedToTheMemoryBudgetWhileHeld) {
  zelo::JMMemoryBudget& budget = zelo::JMMemoryBudget::instance();
  uint64_t before = budget.used();
  budget.setLimit(before + (40u << 20));
  {
    JMCommandBuffer buf(1024, 0);
    std::vector<unsigned char> block(16u << 20, 7);
    ASSERT_NE(buf.append(block.data(), static_cast<uint32_t>(block.size())), nullptr);
    EXPECT_GE(budget.used(), before + (16u << 20));
    // The 32 MiB now needed would fit under the 40 MiB by itself. Growing needs it beside the 16
    // MiB still held, 48 MiB together, and that is refused.
    EXPECT_EQ(buf.append(block.data(), static_cast<uint32_t>(block.size())), nullptr);
    EXPECT_EQ(buf.written(), 16u << 20);
    EXPECT_EQ(buf.data()[(16u << 20) - 1], 7);
    buf.rewind();
    buf.trim(1024);
    EXPECT_EQ(buf.capacity(), 1024u);
    EXPECT_EQ(budget.used(), before + 1024);
  }
  EXPECT_EQ(budget.used(), before);
  budget.setLimit(0);
}
