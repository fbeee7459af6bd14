// Streams a faulty or hostile script could write: each is logged and
// skipped, nothing reads or writes outside the stream, a register or a
// shared buffer, and the context still draws afterwards.
#include "GLFixture.h"

#include "JMArrayBufferManager.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

const char* kMalformedRedFragment =
    "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";

struct MalformedCase {
  const char* name;
  StreamBuilder stream;
  const char* logged; // empty: nothing in particular must be logged
};

class MalformedStreamTest : public GLFixture {
protected:
  void SetUp() override {
    GLFixture::SetUp();
    m_shared.assign(4, 0.0f);
    m_sharedId = m_plus->renderManager()->createArrayBuffer(m_shared.data(), 16, 0, 0);
  }
  std::vector<MalformedCase> cases();
  std::vector<float> m_shared;
  int32_t m_sharedId = 0;
  std::vector<int32_t> m_selfList;
};

std::vector<MalformedCase> MalformedStreamTest::cases() {
  std::vector<MalformedCase> c;
  auto add = [&](const char* name, StreamBuilder s, const char* logged) {
    c.push_back({name, std::move(s), logged});
  };
  const unsigned char bytes[128] = {};
  const int32_t id = m_sharedId;
  add("unknownOpcode", StreamBuilder().op(999), "Wrong command number!,cmd=999");
  add("truncatedArguments", StreamBuilder().op(176, {4}), "truncated command 176");
  add("partialOpcodeWord", StreamBuilder().op(149, {0}).bytes(bytes, 2), "truncated");
  add("blockPastEnd", StreamBuilder().op(146, {34962, 35044, 1000}).bytes(bytes, 8),
      "truncated command 146");
  add("textPastEnd", StreamBuilder().op(221, {1, 100}).bytes("abc", 4), "truncated command 221");
  add("hugeExactBlock", StreamBuilder().op(233, {0, 0x7fffffff}).bytes(bytes, 16), "truncated");
  add("negativeTextLength", StreamBuilder().op(221, {1, -5}).op(149, {0}), "");
  add("negativeUniformLength", StreamBuilder().op(233, {0, -4}).op(149, {0}), "");
  add("negativeObjectId", StreamBuilder().op(162, {-1}), "JMZeloGL::createTexture refused id -1");
  add("objectIdAtCap", StreamBuilder().op(162, {1 << 20}), "refused id 1048576");
  add("bindHugeId", StreamBuilder().op(138, {3553, 1 << 24}), "JMZeloGL::bindTexture refused");
  add("locationIdNegative",
      StreamBuilder().op(202, {1, -1, 2}).aligned("a", 2), "getUniformLocation refused id -1");
  add("writeRegisterIndex", StreamBuilder().op(7, {99, 0, 4}).bytes(bytes, 4),
      "writeRegister bad register index 99");
  add("writeRegisterLength", StreamBuilder().op(7, {0, 0, 65}).aligned(bytes, 65),
      "writeRegister bad length 65");
  add("writeRegisterOffset", StreamBuilder().op(7, {0, 4, 8}).bytes(bytes, 8),
      "writeRegister offset 4 outside");
  add("writeRegisterNegativeOffset", StreamBuilder().op(7, {0, -4, 8}).bytes(bytes, 8),
      "writeRegister offset -4 outside");
  add("loadRegisterNoBuffer", StreamBuilder().op(8, {0, 12345, 0, 4}),
      "loadRegister no shared buffer 12345");
  add("loadRegisterPastBuffer", StreamBuilder().op(8, {0, id, 12, 8}),
      "loadRegister offset 12 + 8 outside 16 bytes");
  add("operateRegisterIndex", StreamBuilder().op(15, {32, 0, 0, 16, 0, 5126}),
      "operateRegister bad register index");
  add("storeRegisterOffset", StreamBuilder().op(16, {id, -4, 0, 4}), "storeRegister offset -4");
  add("storeRegisterIndex", StreamBuilder().op(16, {id, 0, -1, 4}),
      "storeRegister bad register index -1");
  add("storeRegisterLength", StreamBuilder().op(16, {id, 0, 0, 100}),
      "storeRegister bad length 100");
  add("forgedImagePointer", StreamBuilder().op(64, {1, static_cast<int32_t>(0xdeadbeef), 0x7fff}),
      "ignored an unregistered image");
  add("attribPointerWithoutArrayBuffer",
      StreamBuilder().op(135, {34962, 0}).op(261, {0, 2, 5126, 0, 0, 0}),
      "vertexAttribPointer refused");
  StreamBuilder drawNoElements;
  addProgram(drawNoElements, kMalformedRedFragment, 1);
  drawNoElements.op(179, {0}).op(177, {4, 6, 5123, 0x1000}).op(274, {4, 6, 5123, 0x1000, 2});
  add("drawElementsWithoutElementBuffer", drawNoElements, "");
  add("texImageBlockShort",
      StreamBuilder().op(265, {3553, 0, 6408, 4, 4, 0, 6408, 5121, 16}).bytes(bytes, 16),
      "texImage2D refused: 16 bytes for an upload of 64");
  add("texImageRowsNeedAlignment",
      StreamBuilder().op(265, {3553, 0, 6407, 3, 2, 0, 6407, 5121, 18}).aligned(bytes, 18),
      "texImage2D refused: 18 bytes for an upload of 21");
  add("texSubImageUnknownType",
      StreamBuilder().op(266, {3553, 0, 0, 0, 1, 1, 6408, 0x9999, 4}).bytes(bytes, 4),
      "texSubImage2D refused format");
  add("texImageHugeWithoutData",
      StreamBuilder().op(265, {3553, 0, 6408, 100000, 100000, 0, 6408, 5126, 0}), "");
  add("vertexAttrib4fvShort", StreamBuilder().op(260, {0, 4}).bytes(bytes, 4),
      "vertexAttrib4fv block of 4 bytes");
  add("flipTextureHuge", StreamBuilder().op(275, {0, 0, 0, 0, 0, 1, 1 << 30, 1 << 30}),
      "flipTextureY refused size");
  add("readPixelsHuge", StreamBuilder().op(270, {0, 0, 1 << 30, 1 << 30, 6408, 5121, 1, 1}),
      "ZeloGL Invalid parameter");
  add("readPixelsFormatMismatch", StreamBuilder().op(270, {0, 0, 1, 1, 6408, 33635, 1, 1}),
      "ZeloGL Invalid operation");
  // A list that runs itself stops at the nesting limit.
  m_selfList = {3, 6, 0};
  int32_t self = m_plus->renderManager()->createArrayBuffer(m_selfList.data(), 12, 1, 0);
  m_selfList[2] = self;
  add("sharedListRunsItself", StreamBuilder().op(6, {self}), "nested more than 16 deep");
  // A list longer than its buffer says it is: clamped to the bytes.
  add("uploadListPartialRecordAndOutsideOffset", StreamBuilder().op(5, {self, 4}).word(0), "");
  std::vector<int32_t> list = {1000, 0, 12, 0, 0, 5, 0};
  int32_t listId = m_plus->renderManager()->createArrayBuffer(list.data(), 28, 1, 1);
  add("uploadListDataOffsetOutside", StreamBuilder().op(5, {listId, 4}).word(0),
      "data offset 5 outside 1 data words");
  return c;
}

TEST_F(MalformedStreamTest, EachIsLoggedAndSkipped) {
  for (MalformedCase& c : cases()) {
    LogCapture log(1);
    run(c.stream);
    if (*c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    // The context still draws.
    StreamBuilder check;
    check.op(136, {36160, 0}).op(150).floats({0, 1, 0, 1}).op(149, {0x4000});
    run(check);
    EXPECT_EQ(pixelAt(3, 3), (std::vector<unsigned char>{0, 255, 0, 255})) << c.name;
    EXPECT_EQ(m_shared, std::vector<float>(4, 0.0f)) << c.name << " wrote the shared buffer";
  }
}

} // namespace
} // namespace zelo::test
