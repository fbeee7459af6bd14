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

// One faulty stream with the text its log must contain. logged is dereferenced to see whether it
// is empty, so it must not be null.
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
    // Four floats make 16 bytes, the size the register cases are measured against: offset 12 plus
    // length 8 ends at 20 and must be refused.
    m_sharedId = m_plus->renderManager()->createArrayBuffer(m_shared.data(), 16, 0, 0);
  }
  std::vector<MalformedCase> cases();
  std::vector<float> m_shared;
  int32_t m_sharedId = 0;
  // A member and not a local of cases(), because the stream that runs this list is executed after
  // cases() has returned.
  std::vector<int32_t> m_selfList;
};

// Builds the streams and also registers the shared lists some of them name, so it needs the render
// manager and m_sharedId from SetUp. The streams are only recorded here; the test runs them later,
// in this order and in one context.
std::vector<MalformedCase> MalformedStreamTest::cases() {
  std::vector<MalformedCase> c;
  auto add = [&](const char* name, StreamBuilder s, const char* logged) {
    c.push_back({name, std::move(s), logged});
  };
  const unsigned char bytes[128] = {};
  const int32_t id = m_sharedId;
  add("unknownOpcode", StreamBuilder().op(999), "Wrong command number!,cmd=999");
  add("truncatedArguments", StreamBuilder().op(glcmd::drawArrays, {4}), "truncated command 176");
  // The clear is complete, but only two bytes of the next opcode word follow, so reading a whole
  // word would run past the end.
  add("partialOpcodeWord", StreamBuilder().op(glcmd::clear, {0}).bytes(bytes, 2), "truncated");
  // The length word promises 1000 bytes and 8 follow.
  add("blockPastEnd", StreamBuilder().op(glcmd::bufferData, {34962, 35044, 1000}).bytes(bytes, 8),
      "truncated command 146");
  add("textPastEnd", StreamBuilder().op(glcmd::shaderSource, {1, 100}).bytes("abc", 4), "truncated command 221");
  // The largest int32 length: added to any read position above zero as an int32 it would overflow,
  // and a bounds check done that way could pass.
  add("hugeExactBlock", StreamBuilder().op(glcmd::uniform1fv, {0, 0x7fffffff}).bytes(bytes, 16), "truncated");
  add("negativeTextLength", StreamBuilder().op(glcmd::shaderSource, {1, -5}).op(glcmd::clear, {0}), "");
  add("negativeUniformLength", StreamBuilder().op(glcmd::uniform1fv, {0, -4}).op(glcmd::clear, {0}), "");
  add("negativeObjectId", StreamBuilder().op(glcmd::createTexture, {-1}), "JMZeloGL::createTexture refused id -1");
  // 1 << 20 is 1048576, the id the log has to quote.
  add("objectIdAtCap", StreamBuilder().op(glcmd::createTexture, {1 << 20}), "refused id 1048576");
  add("bindHugeId", StreamBuilder().op(glcmd::bindTexture, {3553, 1 << 24}), "JMZeloGL::bindTexture refused");
  add("locationIdNegative",
      StreamBuilder().op(glcmd::getUniformLocation, {1, -1, 2}).aligned("a", 2), "getUniformLocation refused id -1");
  add("writeRegisterIndex", StreamBuilder().op(glcmd::writeRegister, {99, 0, 4}).bytes(bytes, 4),
      "writeRegister bad register index 99");
  add("writeRegisterLength", StreamBuilder().op(glcmd::writeRegister, {0, 0, 65}).aligned(bytes, 65),
      "writeRegister bad length 65");
  add("writeRegisterOffset", StreamBuilder().op(glcmd::writeRegister, {0, 4, 8}).bytes(bytes, 8),
      "writeRegister offset 4 outside");
  add("writeRegisterNegativeOffset", StreamBuilder().op(glcmd::writeRegister, {0, -4, 8}).bytes(bytes, 8),
      "writeRegister offset -4 outside");
  add("loadRegisterNoBuffer", StreamBuilder().op(glcmd::loadRegister, {0, 12345, 0, 4}),
      "loadRegister no shared buffer 12345");
  add("loadRegisterPastBuffer", StreamBuilder().op(glcmd::loadRegister, {0, id, 12, 8}),
      "loadRegister offset 12 + 8 outside 16 bytes");
  // The fixture makes 32 registers, numbered 0 to 31, so 32 is the first index past the end.
  add("operateRegisterIndex", StreamBuilder().op(glcmd::operateRegister, {32, 0, 0, 16, 0, 5126}),
      "operateRegister bad register index");
  add("storeRegisterOffset", StreamBuilder().op(glcmd::storeRegister, {id, -4, 0, 4}), "storeRegister offset -4");
  add("storeRegisterIndex", StreamBuilder().op(glcmd::storeRegister, {id, 0, -1, 4}),
      "storeRegister bad register index -1");
  add("storeRegisterLength", StreamBuilder().op(glcmd::storeRegister, {id, 0, 0, 100}),
      "storeRegister bad length 100");
  // The two words join to 0x7fffdeadbeef, which has the look of an address. It has to be looked up
  // as a token and never followed as a pointer.
  add("forgedImagePointer", StreamBuilder().op(glcmd::setImage, {1, static_cast<int32_t>(0xdeadbeef), 0x7fff}),
      "ignored an unregistered image");
  // With no array buffer bound, the offset would have no buffer to refer to.
  add("attribPointerWithoutArrayBuffer",
      StreamBuilder().op(glcmd::bindBuffer, {34962, 0}).op(glcmd::vertexAttribPointer, {0, 2, 5126, 0, 0, 0}),
      "vertexAttribPointer refused");
  StreamBuilder drawNoElements;
  addProgram(drawNoElements, kMalformedRedFragment, 1);
  // With no element buffer bound, GL takes the offset of an indexed draw as a client memory
  // address, here 0x1000. The draws must therefore stop before they reach GL.
  drawNoElements.op(glcmd::enableVertexAttribArray, {0}).op(glcmd::drawElements, {4, 6, 5123, 0x1000}).op(glcmd::drawElementsInstanced, {4, 6, 5123, 0x1000, 2});
  add("drawElementsWithoutElementBuffer", drawNoElements, "");
  // 4 * 4 pixels of four bytes need 64 bytes, but the block holds 16.
  add("texImageBlockShort",
      StreamBuilder().op(glcmd::texImage2DData, {3553, 0, 6408, 4, 4, 0, 6408, 5121, 16}).bytes(bytes, 16),
      "texImage2D refused: 16 bytes for an upload of 64");
  // A row of three RGB pixels is 9 bytes and is padded to 12 under GL's default row alignment of
  // 4. The last row needs no padding, so two rows take 12 + 9 = 21 bytes, not 18.
  add("texImageRowsNeedAlignment",
      StreamBuilder().op(glcmd::texImage2DData, {3553, 0, 6407, 3, 2, 0, 6407, 5121, 18}).aligned(bytes, 18),
      "texImage2D refused: 18 bytes for an upload of 21");
  add("texSubImageUnknownType",
      StreamBuilder().op(glcmd::texSubImage2DData, {3553, 0, 0, 0, 1, 1, 6408, 0x9999, 4}).bytes(bytes, 4),
      "texSubImage2D refused format");
  // Without data there is no block length to compare. Width times height is already 10000000000,
  // more than 32 bits hold.
  add("texImageHugeWithoutData",
      StreamBuilder().op(glcmd::texImage2DData, {3553, 0, 6408, 100000, 100000, 0, 6408, 5126, 0}), "");
  add("vertexAttrib4fvShort", StreamBuilder().op(glcmd::vertexAttrib4fv, {0, 4}).bytes(bytes, 4),
      "vertexAttrib4fv block of 4 bytes");
  // Both sides are 2^30, so their product is 2^60, which becomes 0 in 32-bit arithmetic and would
  // pass a size limit. The readPixels case below uses the same sizes.
  add("flipTextureHuge", StreamBuilder().op(glcmd::flipTextureY, {0, 0, 0, 0, 0, 1, 1 << 30, 1 << 30}),
      "flipTextureY refused size");
  add("readPixelsHuge", StreamBuilder().op(glcmd::readPixelsToCallback, {0, 0, 1 << 30, 1 << 30, 6408, 5121, 1, 1}),
      "ZeloGL Invalid parameter");
  add("readPixelsFormatMismatch", StreamBuilder().op(glcmd::readPixelsToCallback, {0, 0, 1, 1, 6408, 33635, 1, 1}),
      "ZeloGL Invalid operation");
  // A list that runs itself stops at the nesting limit.
  m_selfList = {3, 6, 0};
  int32_t self = m_plus->renderManager()->createArrayBuffer(m_selfList.data(), 12, 1, 0);
  // The list has an id only once it is created, so the word that names it is filled in afterwards.
  m_selfList[2] = self;
  add("sharedListRunsItself", StreamBuilder().op(glcmd::runSharedCommandBuffer, {self}), "nested more than 16 deep");
  // A list longer than its buffer says it is: clamped to the bytes.
  add("uploadListPartialRecordAndOutsideOffset", StreamBuilder().op(glcmd::uploadShaderUniformsBuffer, {self, 4}).word(0), "");
  // Seven words, 28 bytes. The sixth is the offset 5 that the log quotes, and just one word comes
  // after it.
  std::vector<int32_t> list = {1000, 0, 12, 0, 0, 5, 0};
  int32_t listId = m_plus->renderManager()->createArrayBuffer(list.data(), 28, 1, 1);
  add("uploadListDataOffsetOutside", StreamBuilder().op(glcmd::uploadShaderUniformsBuffer, {listId, 4}).word(0),
      "data offset 5 outside 1 data words");
  return c;
}

TEST_F(MalformedStreamTest, EachIsLoggedAndSkipped) {
  for (MalformedCase& c : cases()) {
    // A new capture for each case, so a message from an earlier one cannot satisfy this check.
    LogCapture log(1);
    run(c.stream);
    if (*c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
    // The context still draws.
    StreamBuilder check;
    // A case may leave another framebuffer or clear colour set, so both are set again before the
    // clear.
    check.op(glcmd::bindFramebuffer, {36160, 0}).op(glcmd::clearColor).floats({0, 1, 0, 1}).op(glcmd::clear, {0x4000});
    run(check);
    EXPECT_EQ(pixelAt(3, 3), (std::vector<unsigned char>{0, 255, 0, 255})) << c.name;
    // SetUp filled the buffer with zeros, so any other value is a stray write.
    EXPECT_EQ(m_shared, std::vector<float>(4, 0.0f)) << c.name << " wrote the shared buffer";
  }
}

} // namespace
} // namespace zelo::test
