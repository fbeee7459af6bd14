/*
 * Checks the tables that keep byte buffers under integer ids, and the singleton that picks a table
 * by thread mode. Buffers are created from a pointer, a byte length, a flag that gives the record
 * a command view and a flag that makes it copy the bytes instead of borrowing them. The manager
 * tests use local tables, so ids start afresh in each; the last test works on the process-wide
 * instance and deletes it around each mode.
 */
#include <gtest/gtest.h>

#include <vector>

#include "JMArrayBufferManager.h"
#include "JMWebGLPlus.h"
#include "LogCapture.h"

namespace zelo {
namespace {

using test::LogCapture;

TEST(ArrayBufferManagerTest, IdsStartAtOneAndTheLowestFreeIsReused) {
  JMArrayBufferManager manager;
  int32_t bytes[4] = {};
  EXPECT_EQ(manager.createArrayBuffer(bytes, 16, 0, 1), 1);
  EXPECT_EQ(manager.createArrayBuffer(bytes, 16, 0, 1), 2);
  manager.deleteArrayBuffer(1);
  EXPECT_EQ(manager.get(1), nullptr);
  EXPECT_EQ(manager.createArrayBuffer(bytes, 16, 0, 1), 1);
  // Clearing also restarts the numbering, so the next id is 1 again.
  manager.clear();
  EXPECT_EQ(manager.tableLength(), 0);
  EXPECT_EQ(manager.createArrayBuffer(bytes, 16, 0, 0), 1);
  EXPECT_EQ(manager.get(0), nullptr);
  EXPECT_EQ(manager.get(-3), nullptr);
}

TEST(ArrayBufferManagerTest, CopiesOwnAndBorrowsDoNot) {
  JMArrayBufferManager manager;
  int32_t bytes[2] = {5, 6};
  int32_t copied = manager.createArrayBuffer(bytes, 8, 0, 1);
  int32_t borrowed = manager.createArrayBuffer(bytes, 8, 0, 0);
  // Changing the source after both calls tells them apart: the copy still holds 5, the borrower
  // sees 9.
  bytes[0] = 9;
  EXPECT_TRUE(manager.get(copied)->ownsData());
  EXPECT_EQ(reinterpret_cast<int32_t*>(manager.get(copied)->data())[0], 5);
  EXPECT_FALSE(manager.get(borrowed)->ownsData());
  EXPECT_EQ(reinterpret_cast<int32_t*>(manager.get(borrowed)->data())[0], 9);
  // A negative length still makes a record, one with no bytes.
  EXPECT_EQ(manager.get(manager.createArrayBuffer(bytes, -8, 0, 1))->byteLength(), 0);
}

TEST(ArrayBufferManagerTest, CommandViewFollowsWordZeroAndStaysInsideTheBytes) {
  JMArrayBufferManager manager;
  // Word 0 counts the words in use, itself included: 5 leaves 4 words after it, so the view is 4 *
  // 4 = 16 bytes; 3 gives 8 and 1 gives none.
  std::vector<int32_t> words = {5, 11, 12, 13, 14};
  int32_t id = manager.createArrayBuffer(words.data(), 20, 1, 0);
  JMArrayBufferData* record = manager.get(id);
  EXPECT_EQ(record->getCommandBuffer()->length(), 16u);
  // The record borrows the vector, and getCommandBuffer reads word 0 anew, so an edit in place
  // shows without an update.
  words[0] = 3;
  EXPECT_EQ(record->getCommandBuffer()->length(), 8u);
  words[0] = 1;
  EXPECT_TRUE(record->getCommandBuffer()->empty());
  words[0] = 1000; // clamped to the 5 words the buffer holds
  EXPECT_EQ(record->getCommandBuffer()->length(), 16u);
  words[0] = -4; // below 1: the view keeps the words it had
  EXPECT_EQ(record->getCommandBuffer()->length(), 16u);
  EXPECT_EQ(manager.get(manager.createArrayBuffer(words.data(), 20, 0, 0))->getCommandBuffer(),
            nullptr);
  // Updated to bytes whose word 0 is below 1: the view lets go of the old bytes.
  std::vector<int32_t> other = {0, 1};
  EXPECT_TRUE(manager.updateArrayBuffer(id, other.data(), 8));
  EXPECT_TRUE(record->getCommandBuffer()->empty());
  // Two bytes do not hold even one word, so there is no count to read and the view is empty.
  int32_t tiny = manager.createArrayBuffer(words.data(), 2, 1, 1);
  EXPECT_TRUE(manager.get(tiny)->getCommandBuffer()->empty());
}

TEST(ArrayBufferManagerTest, UpdateAndSyncAnswerTheirResult) {
  JMArrayBufferManager manager;
  int32_t a[2] = {1, 2}, b[2] = {3, 4}, c[3] = {};
  int32_t id = manager.createArrayBuffer(a, 8, 0, 1);
  LogCapture log(1);
  // An id that was never handed out is refused without a log line, unlike the freed slot further
  // down.
  EXPECT_FALSE(manager.updateArrayBuffer(99, b, 8));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(manager.syncArrayBufferDataToRuntime(id, b, 8));
  EXPECT_EQ(reinterpret_cast<int32_t*>(manager.get(id)->data())[1], 4);
  // A sync must match the record's length exactly: 12 bytes against 8 are refused.
  EXPECT_FALSE(manager.syncArrayBufferDataToRuntime(id, c, 12));
  EXPECT_TRUE(log.contains("JMArrayBufferManager::syncArrayBufferDataToRuntime length error"));
  manager.deleteArrayBuffer(id);
  // Takes id 1 again, the lowest free one, and the delete then leaves a slot that was used but is
  // empty; both calls log an error for it.
  manager.createArrayBuffer(a, 8, 0, 1);
  manager.deleteArrayBuffer(1);
  EXPECT_FALSE(manager.updateArrayBuffer(1, b, 8));
  EXPECT_TRUE(log.contains("JMArrayBufferManager::updateArrayBuffer error"));
  EXPECT_FALSE(manager.syncArrayBufferDataToRuntime(1, b, 8));
  EXPECT_TRUE(log.contains("JMArrayBufferManager::syncArrayBufferDataToRuntime error"));
  int32_t again = manager.createArrayBuffer(a, 8, 0, 1);
  EXPECT_TRUE(manager.updateArrayBuffer(again, b, 8));
  // The record was created as a copy, but an update makes it borrow the new bytes, so b has to
  // outlive it.
  EXPECT_FALSE(manager.get(again)->ownsData());
}

TEST(ArrayBufferManagerTest, HandOverCopiesListedBuffersAndAppliesPendingDeletes) {
  JMArrayBufferManager synced, render;
  std::vector<int32_t> list = {3, 149, 16384};
  int32_t plain[2] = {7, 8};
  int32_t listId = synced.createArrayBuffer(list.data(), 12, 1, 0);
  int32_t plainId = synced.createArrayBuffer(plain, 8, 0, 0);
  // 55 names no buffer in the source table; the hand-over has to pass over it.
  int32_t ids[] = {listId, plainId, 55};
  render.copySyncedBuffers(synced, ids, 3);
  ASSERT_NE(render.get(listId), nullptr);
  // The source only borrows its bytes, while the render side gets a copy of its own at another
  // address.
  EXPECT_TRUE(render.get(listId)->ownsData());
  EXPECT_EQ(render.get(listId)->getCommandBuffer()->length(), 8u);
  EXPECT_NE(render.get(listId)->data(), synced.get(listId)->data());
  plain[0] = 70;
  // Hands over just plainId again, which brings the changed 70 to the render table under the same
  // id.
  render.copySyncedBuffers(synced, ids + 1, 1);
  EXPECT_EQ(reinterpret_cast<int32_t*>(render.get(plainId)->data())[0], 70);
  // Pending deletes are applied with or without a sync list.
  synced.addPendingDelete(plainId);
  // One call removes the id from both tables and empties the list of pending deletes.
  render.applyPendingDeletes(synced);
  EXPECT_EQ(synced.get(plainId), nullptr);
  EXPECT_EQ(render.get(plainId), nullptr);
  EXPECT_TRUE(synced.pendingDeletes().empty());
  // A listed id whose source slot is free drops the copy.
  synced.deleteArrayBuffer(listId);
  render.copySyncedBuffers(synced, ids, 1);
  EXPECT_EQ(render.get(listId), nullptr);
}

TEST(WebGLPlusTest, ThreadModeChoosesTheManagers) {
  // Drops an instance an earlier test may have left, because init keeps the first mode it was
  // given.
  JMWebGLPlus::deleteInstance();
  JMWebGLPlus* one = JMWebGLPlus::getInstance();
  one->init(1);
  EXPECT_EQ(one->renderManager(), one->scriptManager());
  EXPECT_EQ(one->managerFor(true), one->scriptManager());
  one->init(2);
  EXPECT_EQ(one->threadMode(), 1);
  JMWebGLPlus::deleteInstance();

  JMWebGLPlus* two = JMWebGLPlus::getInstance();
  two->init(2);
  EXPECT_NE(two->renderManager(), two->scriptManager());
  EXPECT_EQ(two->managerFor(true), two->syncedManager());
  EXPECT_EQ(two->managerFor(false), two->scriptManager());
  int32_t bytes[1] = {};
  // Both calls answer 1: each table numbers its buffers by itself, so an id means nothing without
  // its table.
  EXPECT_EQ(two->managerFor(true)->createArrayBuffer(bytes, 4, 0, 1), 1);
  EXPECT_EQ(two->managerFor(false)->createArrayBuffer(bytes, 4, 0, 1), 1);
  two->reset();
  EXPECT_EQ(two->syncedManager()->tableLength(), 0);
  JMWebGLPlus::deleteInstance();

  LogCapture log(1);
  JMWebGLPlus* odd = JMWebGLPlus::getInstance();
  odd->init(7);
  // An unknown mode falls back to 2 and logs an error.
  EXPECT_EQ(odd->threadMode(), 2);
  EXPECT_TRUE(log.contains("JMWebGLPlus::init thread mode error"));
  JMWebGLPlus::deleteInstance();
}

} // namespace
} // namespace zelo
