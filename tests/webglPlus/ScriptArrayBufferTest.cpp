// Shared buffers made from real script ArrayBuffers and typed arrays.
#include <gtest/gtest.h>

#include <JavaScriptCore/JavaScript.h>

#include <cstring>
#include <memory>

#include "JSArrayBufferOps.h"
#include "JMWebGLPlus.h"
#include "LogCapture.h"

namespace zelo {
namespace {

// Gives each test a new instance in thread mode 2, where script and synced buffers live in
// separate tables, and a script context of its own.
class ScriptArrayBufferTest : public ::testing::Test {
protected:
  void SetUp() override {
    JMWebGLPlus::deleteInstance();
    m_plus = JMWebGLPlus::getInstance();
    m_plus->init(2);
    m_ctx = JSGlobalContextCreate(nullptr);
  }
  void TearDown() override {
    // The instance goes first, while the context whose values its records may hold still exists.
    JMWebGLPlus::deleteInstance();
    JSGlobalContextRelease(m_ctx);
  }
  JSValueRef eval(const char* source) {
    JSStringRef text = JSStringCreateWithUTF8CString(source);
    JSValueRef exception = nullptr;
    // A script that throws fails the test and yields null. The result is not protected, so only a
    // reference on the stack or a hold elsewhere keeps it from being collected.
    JSValueRef value = JSEvaluateScript(m_ctx, text, nullptr, nullptr, 1, &exception);
    JSStringRelease(text);
    EXPECT_EQ(exception, nullptr) << source;
    return value;
  }
  // Five rounds of 20000 small buffers, each followed by a collection, make it likely that freed
  // memory is reused and a stale pointer shows wrong bytes.
  void collectHard() {
    for (int i = 0; i < 5; ++i) {
      eval("var junk = []; for (var i = 0; i < 20000; ++i) junk.push(new ArrayBuffer(64)); junk = null;");
      JSGarbageCollect(m_ctx);
    }
  }

  JMWebGLPlus* m_plus = nullptr;
  JSGlobalContextRef m_ctx = nullptr;
};

TEST_F(ScriptArrayBufferTest, BorrowedBytesStayAliveWhileTheRecordRefersToThem) {
  // A view into the middle of its buffer: the record sees the view's bytes.
  JSValueRef view = eval("(function(){ var b = new ArrayBuffer(32);"
                         " var f = new Float32Array(b, 8, 4); f.set([1, 2, 3, 4]); return f; })()");
  auto ref = JSArrayBufferOps::createArrayBufferRef(m_ctx, view, 0, false, 0);
  ASSERT_NE(ref, nullptr);
  // The collector scans the stack, so this local is cleared to leave the record's hold as what
  // keeps the bytes alive.
  view = nullptr;
  collectHard();
  JMArrayBufferData* record = m_plus->scriptManager()->get(ref->id());
  ASSERT_NE(record, nullptr);
  // Four floats of 4 bytes make 16, the view's size, not the 32 of the whole buffer; starting at
  // offset 8, the last float is 4.
  ASSERT_EQ(record->byteLength(), 16);
  float values[4];
  std::memcpy(values, record->data(), 16);
  EXPECT_EQ(values[3], 4.0f);
  ref.reset(); // releases the buffer and its hold at once (not synced)
  EXPECT_EQ(m_plus->scriptManager()->get(1), nullptr);
  collectHard();
}

TEST_F(ScriptArrayBufferTest, SyncedHandleIsDeletedAtTheNextHandOver) {
  JSValueRef data = eval("new Int32Array([3, 1, 2])");
  auto synced = JSArrayBufferOps::createArrayBufferRef(m_ctx, data, 1, true, 1);
  ASSERT_NE(synced, nullptr);
  EXPECT_TRUE(synced->isSyncToRender());
  int32_t id = synced->id();
  // For a synced buffer this only queues the delete: the record stays until the hand-over, so its
  // id is not free and the next buffer gets another one.
  synced.reset();
  EXPECT_NE(m_plus->syncedManager()->get(id), nullptr);
  auto another = JSArrayBufferOps::createArrayBufferRef(m_ctx, data, 1, true, 1);
  EXPECT_NE(another->id(), id);
  m_plus->renderManager()->applyPendingDeletes(*m_plus->syncedManager());
  EXPECT_EQ(m_plus->syncedManager()->get(id), nullptr);
}

TEST_F(ScriptArrayBufferTest, UpdateAndSyncAnswerTheManagersResult) {
  test::LogCapture log(1);
  JSValueRef four = eval("new Uint8Array([1, 2, 3, 4])");
  JSValueRef eight = eval("new ArrayBuffer(8)");
  auto ref = JSArrayBufferOps::createArrayBufferRef(m_ctx, four, 0, false, 1);
  EXPECT_TRUE(JSArrayBufferOps::syncArrayBufferDataToRuntime(m_ctx, ref->id(), false, four));
  // Has to run before the update below, which grows the record from 4 to 8 bytes; after it this
  // length would match.
  EXPECT_FALSE(JSArrayBufferOps::syncArrayBufferDataToRuntime(m_ctx, ref->id(), false, eight));
  EXPECT_FALSE(JSArrayBufferOps::syncArrayBufferDataToRuntime(m_ctx, 40, false, four));
  EXPECT_TRUE(JSArrayBufferOps::updateArrayBufferRef(m_ctx, ref->id(), false, eight));
  EXPECT_EQ(m_plus->scriptManager()->get(ref->id())->byteLength(), 8);
  EXPECT_FALSE(JSArrayBufferOps::updateArrayBufferRef(m_ctx, 40, false, eight));
  // The flag selects the synced table, where this id was never created, so the same id fails here.
  EXPECT_FALSE(JSArrayBufferOps::updateArrayBufferRef(m_ctx, ref->id(), true, eight));
  // A number has no bytes to share: creation answers null, update and sync answer false, and each
  // logs its own type error.
  JSValueRef number = eval("42");
  EXPECT_EQ(JSArrayBufferOps::createArrayBufferRef(m_ctx, number, 0, false, 0), nullptr);
  EXPECT_FALSE(JSArrayBufferOps::updateArrayBufferRef(m_ctx, ref->id(), false, number));
  EXPECT_FALSE(JSArrayBufferOps::syncArrayBufferDataToRuntime(m_ctx, ref->id(), false, number));
  EXPECT_TRUE(log.contains("JSZeloGL::createArrayBufferRef type error"));
  EXPECT_TRUE(log.contains("JSZeloGL::updateArrayBufferRef type error"));
  EXPECT_TRUE(log.contains("JSZeloGL::syncArrayBufferDataToRuntime type error"));
}

} // namespace
} // namespace zelo
