// What stays charged to the memory budget while GL still holds a deleted
// object: the ledger's holds, and the vertex arrays that take them.
#include <gtest/gtest.h>

#include "JMGpuMemoryLedger.h"
#include "JMMemoryBudget.h"
#include "JMVertexArrayHolds.h"

namespace zelo {
namespace {

using Kind = JMGpuMemoryLedger::Kind;
constexpr uint64_t kMiB = 1 << 20;

class GpuMemoryHolds : public ::testing::Test {
protected:
  void SetUp() override {
    JMMemoryBudget::instance().setLimit(64 * kMiB);
    m_start = JMMemoryBudget::instance().used();
  }
  void TearDown() override { JMMemoryBudget::instance().setLimit(0); }
  uint64_t charged() const { return JMMemoryBudget::instance().used() - m_start; }

  uint64_t m_start = 0;
};

TEST_F(GpuMemoryHolds, ADeletedObjectStaysChargedUntilItsLastHoldGoes) {
  JMGpuMemoryLedger ledger;
  ASSERT_TRUE(ledger.charge(Kind::texture, 5, 0, 16 * kMiB));
  uint64_t first = ledger.hold(Kind::texture, 5);
  uint64_t second = ledger.hold(Kind::texture, 5);
  ledger.drop(Kind::texture, 5);
  EXPECT_EQ(charged(), 16 * kMiB);
  ledger.letGo(first);
  EXPECT_EQ(charged(), 16 * kMiB);
  ledger.letGo(second);
  EXPECT_EQ(charged(), 0u);
  // A hold let go twice returns nothing more.
  ledger.letGo(second);
  EXPECT_EQ(charged(), 0u);
}

TEST_F(GpuMemoryHolds, ANameHandedOutAgainIsANewObject) {
  JMGpuMemoryLedger ledger;
  ASSERT_TRUE(ledger.charge(Kind::buffer, 7, 0, 16 * kMiB));
  uint64_t old = ledger.hold(Kind::buffer, 7);
  ledger.drop(Kind::buffer, 7);
  ASSERT_TRUE(ledger.charge(Kind::buffer, 7, 0, 8 * kMiB));
  EXPECT_NE(ledger.serialOf(Kind::buffer, 7), old);
  EXPECT_EQ(charged(), 24 * kMiB);
  ledger.letGo(old);
  EXPECT_EQ(charged(), 8 * kMiB);
  ledger.drop(Kind::buffer, 7);
  EXPECT_EQ(charged(), 0u);
}

TEST_F(GpuMemoryHolds, TheContextsEndReturnsHeldObjects) {
  {
    JMGpuMemoryLedger ledger;
    ASSERT_TRUE(ledger.charge(Kind::renderbuffer, 3, 0, 32 * kMiB));
    ledger.hold(Kind::renderbuffer, 3);
    ledger.drop(Kind::renderbuffer, 3);
    // Held bytes still count against the budget.
    EXPECT_FALSE(ledger.charge(Kind::renderbuffer, 4, 0, 40 * kMiB));
  }
  EXPECT_EQ(charged(), 0u);
}

// GL detaches a deleted buffer from the bound vertex array only.
TEST_F(GpuMemoryHolds, UnboundVertexArraysKeepDeletedBuffers) {
  JMGpuMemoryLedger ledger;
  JMVertexArrayHolds arrays(ledger);
  ASSERT_TRUE(ledger.charge(Kind::buffer, 1, 0, 16 * kMiB));
  ASSERT_TRUE(ledger.charge(Kind::buffer, 2, 0, 16 * kMiB));
  arrays.bindVertexArray(9);
  arrays.pointer(0, 1);
  arrays.pointer(1, 1);
  arrays.elements(2);
  arrays.bindVertexArray(0);
  arrays.pointer(0, 2);
  ledger.drop(Kind::buffer, 1);
  arrays.bufferDeleted(2);
  ledger.drop(Kind::buffer, 2);
  EXPECT_EQ(charged(), 32 * kMiB);
  arrays.bindVertexArray(9);
  arrays.pointer(0, 0);
  EXPECT_EQ(charged(), 32 * kMiB);
  arrays.pointer(1, 0);
  EXPECT_EQ(charged(), 16 * kMiB);
  arrays.vertexArrayDeleted(9);
  EXPECT_EQ(charged(), 0u);
}

} // namespace
} // namespace zelo
