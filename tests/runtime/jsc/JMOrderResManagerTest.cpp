/*
 * Checks the table that maps integer ids to JSCallbackFuncObj pointers. One test lets the objects
 * enter and leave the script thread's current table through their own construction and
 * destruction; the other calls setRes directly on a local table to probe its limits.
 */
#include "JMOrderResManager.h"
#include "JSCallbackFuncObj.h"
#include "JSTestScript.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zelo::test {

TEST(JMOrderResManagerTest, SecondObjectWithAnIdKeepsTheFirstAndClearsOnlyItself) {
  LogCapture log;
  JSTestScript::runOnScriptThread([&](JSGlobalContextRef) {
    JMOrderResManager* table = JMOrderResManager::current();
    auto first = std::make_unique<JSCallbackFuncObj>(4);
    auto second = std::make_unique<JSCallbackFuncObj>(4);
    EXPECT_EQ(table->getRes(4), first.get());
    // Id 4 needs slots 0 to 4, hence size 5, and the unused slot 2 reads as null.
    EXPECT_EQ(table->size(), 5u);
    EXPECT_EQ(table->getRes(2), nullptr);
    second.reset();
    EXPECT_EQ(table->getRes(4), first.get()) << "a destroyed duplicate unregistered the live object";
    first.reset();
    EXPECT_EQ(table->getRes(4), nullptr);
  });
  EXPECT_TRUE(log.contains("JMOrderResManager::setRes error m_vRes[4] != NULL"));
}

TEST(JMOrderResManagerTest, RefusesIdsOutsideTheTableRange) {
  LogCapture log;
  JMOrderResManager table;
  // The test only compares this pointer, so the table's own address serves as a non-null value.
  JSCallbackFuncObj* marker = reinterpret_cast<JSCallbackFuncObj*>(&table);
  EXPECT_FALSE(table.setRes(-3, marker));
  EXPECT_FALSE(table.setRes(JMOrderResManager::kMaxId + 1, marker));
  // kMaxId itself is still a valid id; the first one refused is kMaxId + 1.
  EXPECT_TRUE(table.setRes(JMOrderResManager::kMaxId, marker));
  EXPECT_EQ(table.getRes(JMOrderResManager::kMaxId), marker);
  EXPECT_EQ(table.getRes(-3), nullptr);
  EXPECT_EQ(table.getRes(JMOrderResManager::kMaxId + 1), nullptr);
  table.clear();
  EXPECT_EQ(table.getRes(JMOrderResManager::kMaxId), nullptr);
}

} // namespace zelo::test
