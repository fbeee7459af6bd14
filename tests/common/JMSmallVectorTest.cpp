/*
 * Checks that JMSmallVector keeps its elements in order through pushes, erases and moves. Each
 * test makes the same changes to a std::vector and compares the two through contents.
 */
#include "JMSmallVector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using zelo::JMSmallVector;

namespace {

using SmallInts = JMSmallVector<int, 2>;

std::vector<int> contents(const SmallInts& v) { return std::vector<int>(v.begin(), v.end()); }

// Appends 0, 10, 20 and so on, and returns the same values as the expected contents; v must be
// empty for the two to match.
std::vector<int> filled(SmallInts& v, int count) {
  std::vector<int> expected;
  for (int i = 0; i < count; ++i) {
    v.push_back(i * 10);
    expected.push_back(i * 10);
  }
  return expected;
}

} // namespace

// Counts on both sides of the inline room, so every case runs in place and
// on the heap (ASan checks the moves and frees).
class SmallVectorCounts : public ::testing::TestWithParam<int> {};

TEST_P(SmallVectorCounts, KeepsOrderThroughPushEraseAndMove) {
  SmallInts v;
  std::vector<int> expected = filled(v, GetParam());
  ASSERT_EQ(contents(v), expected);
  if (!expected.empty()) {
    size_t middle = expected.size() / 2;
    v.erase(v.begin() + middle);
    expected.erase(expected.begin() + static_cast<long>(middle));
    EXPECT_EQ(contents(v), expected);
  }
  SmallInts moved = std::move(v);
  // Reading the moved-from vector is deliberate: it must be empty, and it is assigned to again
  // below.
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(contents(moved), expected);
  v = std::move(moved);
  EXPECT_EQ(contents(v), expected);
  v.push_back(7);
  expected.push_back(7);
  EXPECT_EQ(contents(v), expected);
}

TEST_P(SmallVectorCounts, EraseIfKeepsTheRestInOrder) {
  SmallInts v;
  std::vector<int> expected = filled(v, GetParam());
  // Drops multiples of 20, so 0, 10, 20, 30 leaves 10, 30.
  v.eraseIf([](int x) { return x % 20 == 0; });
  std::erase_if(expected, [](int x) { return x % 20 == 0; });
  EXPECT_EQ(contents(v), expected);
  v.clear();
  EXPECT_TRUE(v.empty());
  // Three elements pass the inline room of two, so the cleared vector is checked beyond it too.
  filled(v, 3);
  EXPECT_EQ(contents(v), (std::vector<int>{0, 10, 20}));
}

INSTANTIATE_TEST_SUITE_P(Counts, SmallVectorCounts, ::testing::Values(0, 1, 2, 3, 4, 17));
