// How many bytes each opcode consumes, and how its words reach the target.
#include "GLFixture.h"

#include <sstream>

#include "JMCommandBuffer.h"
#include "JMZeloGLDispatch.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

enum Block { kNone, kAligned, kExact };

struct OpcodeRow {
  uint32_t op;
  int32_t words;
  int32_t lengthWord; // index of the block length among the words, -1 for none
  Block block;
};

std::vector<OpcodeRow> allOpcodes() {
  std::vector<OpcodeRow> rows;
  auto add = [&](uint32_t from, uint32_t to, int32_t words, int32_t lengthWord = -1,
                 Block block = kNone) {
    for (uint32_t op = from; op <= to; ++op) rows.push_back({op, words, lengthWord, block});
  };
  add(0, 2, 3); add(3, 3, 5); add(4, 4, 2); add(5, 5, 2, 1, kExact); add(6, 6, 1);
  add(7, 7, 3, 2, kAligned); add(8, 8, 4); add(9, 14, 2); add(15, 15, 6); add(16, 16, 4);
  add(17, 63, 0); add(64, 64, 3); add(65, 67, 1); add(68, 68, 2); add(69, 69, 4);
  add(70, 71, 2); add(72, 72, 1); add(73, 131, 0); add(132, 132, 1); add(133, 133, 2);
  add(134, 134, 3, 2, kAligned); add(135, 138, 2); add(139, 139, 1); add(140, 140, 4);
  add(141, 141, 1); add(142, 143, 2); add(144, 144, 4); add(145, 145, 3);
  add(146, 147, 3, 2, kAligned); add(148, 148, 0); add(149, 149, 1); add(150, 150, 4);
  add(151, 152, 1); add(153, 153, 4); add(154, 154, 1); add(155, 156, 8); add(157, 160, 1);
  add(161, 161, 2); add(162, 171, 1); add(172, 173, 2); add(174, 175, 1); add(176, 176, 3);
  add(177, 177, 4); add(178, 179, 1); add(180, 181, 0); add(182, 182, 4); add(183, 183, 5);
  add(184, 185, 1); add(186, 201, 0); add(202, 202, 3, 2, kAligned); add(203, 204, 0);
  add(205, 205, 2); add(206, 212, 0); add(213, 214, 1); add(215, 216, 2); add(217, 217, 0);
  add(218, 218, 4); add(219, 219, 2); add(220, 220, 4); add(221, 221, 2, 1, kAligned);
  add(222, 222, 3); add(223, 223, 4); add(224, 224, 1); add(225, 225, 2); add(226, 226, 3);
  add(227, 227, 4); add(228, 228, 6); add(229, 230, 3); add(231, 231, 7);
  for (uint32_t op = 232; op <= 246; op += 2) {
    int32_t scalars = 1 + ((op - 232) / 4 + 1); // location and 1 to 4 values
    add(op, op, scalars);
    add(op + 1, op + 1, 2, 1, kExact);
  }
  add(248, 250, 3, 2, kExact); add(251, 252, 1);
  for (uint32_t op = 253; op <= 259; op += 2) {
    add(op, op, 1 + ((op - 253) / 2 + 1));
    add(op + 1, op + 1, 2, 1, kExact);
  }
  add(261, 261, 6); add(262, 262, 4); add(263, 263, 0); add(264, 264, 7, 6, kAligned);
  add(265, 266, 9, 8, kAligned); add(267, 269, 1); add(270, 270, 8);
  add(271, 271, 8, 7, kAligned); add(272, 272, 2); add(273, 273, 4); add(274, 274, 5);
  add(275, 275, 8); add(276, 276, 5);
  return rows;
}

using OpcodeTableTest = GLFixture;

TEST_F(OpcodeTableTest, EveryOpcodeConsumesItsWordsAndBlock) {
  std::vector<OpcodeRow> rows = allOpcodes();
  ASSERT_EQ(rows.size(), 277u);
  LogCapture quiet(0);
  const unsigned char text[5] = {'a', 'b', 'c', 'd', 0};
  for (bool align : {true, false}) {
    for (const OpcodeRow& row : rows) {
      ASSERT_EQ(row.op, &row - rows.data()) << "rows out of order";
      StreamBuilder s;
      s.word(static_cast<int32_t>(row.op));
      for (int32_t i = 0; i < row.words; ++i) s.word(i == row.lengthWord ? 5 : 0);
      if (row.block != kNone) s.bytes(text, 5);
      s.bytes("\0\0\0\0\0\0\0\0", 8); // room for padding and the next opcode
      JMCommandBuffer buffer(256, 256);
      buffer.setAlign(false);
      buffer.append(s.data().data(), s.size());
      buffer.setAlign(align);
      buffer.setReadPos(0);
      JMZeloGLDispatch::dispatchScriptCmd(buffer);
      uint32_t block = row.block == kNone ? 0 : (row.block == kAligned && align) ? 8 : 5;
      EXPECT_EQ(buffer.readPos(), 4u + 4u * row.words + block)
          << "opcode " << row.op << (align ? " aligned" : " unaligned");
    }
  }
}

// A target that records the calls whose word decoding is easy to get wrong.
class RecordingGL : public JMZeloGL {
public:
  using JMZeloGL::JMZeloGL;
  std::vector<std::string> calls;

  template <typename... Args>
  void rec(const char* name, Args... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }
  GLuint createShader(int32_t id, GLenum type) override { rec("createShader", id, type); return 0; }
  void uniform1fv(uint32_t l, int32_t n, const float* v) override { rec("uniform1fv", l, n, v[n - 1]); }
  void uniformMatrix3fv(uint32_t l, int32_t n, unsigned char t, const float*) override {
    rec("uniformMatrix3fv", l, n, int(t));
  }
  void uniformMatrix4fv(uint32_t l, int32_t n, unsigned char t, const float*) override {
    rec("uniformMatrix4fv", l, n, int(t));
  }
  void bindAttribLocation(int32_t p, GLuint i, const std::string& name) override {
    rec("bindAttribLocation", p, i, name);
  }
  void flipTextureY(int32_t w, int32_t h, int32_t id) override { rec("flipTextureY", w, h, id); }
  void setMainContextSize(int32_t w, int32_t h) override { rec("setMainContextSize", w, h); }
  void showFramebuffer(int32_t id) override { rec("showFramebuffer", id); }
  void setImage(int32_t id, uint64_t token) override { rec("setImage", id, token); }
  void perfAddData(int32_t id, uint32_t c, float s, float e) override { rec("perfAddData", id, c, s, e); }
  void colorMask(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override {
    rec("colorMask", int(r), int(g), int(b), int(a));
  }
  void vertexAttribPointer(GLuint i, int32_t s, GLenum t, unsigned char n, int32_t st,
                           int32_t o) override {
    rec("vertexAttribPointer", i, s, t, int(n), st, o);
  }
  void drawElements(GLenum m, int32_t c, GLenum t, int32_t o) override { rec("drawElements", m, c, t, o); }
  void texImage2D(GLenum, int32_t, int32_t, int32_t w, int32_t h, int32_t, GLenum, GLenum,
                  const void* data, int64_t n) override {
    rec("texImage2D", w, h, data ? "data" : "null", n);
  }
  void bufferData(GLenum t, int32_t n, const void*, GLenum u) override { rec("bufferData", t, n, u); }
  void clear(GLbitfield m) override { rec("clear", m); }
  void scissor(int32_t x, int32_t y, int32_t w, int32_t h) override { rec("scissor", x, y, w, h); }
};

struct DecodeCase {
  const char* name;
  StreamBuilder stream;
  std::vector<std::string> calls;
};

std::vector<DecodeCase> decodeCases() {
  const float three[3] = {1, 2, 3};
  const char hello[6] = "hello";
  std::vector<DecodeCase> cases;
  auto add = [&](const char* name, StreamBuilder s, std::vector<std::string> calls) {
    cases.push_back({name, std::move(s), std::move(calls)});
  };
  add("createShaderIdFirst", StreamBuilder().op(161, {5, 35633}), {"createShader 5 35633"});
  add("uniform1fvCountAndNext",
      StreamBuilder().op(233, {3, 12}).bytes(three, 12).op(149, {256}),
      {"uniform1fv 3 3 3", "clear 256"});
  add("uniform1fvDropsRemainder",
      StreamBuilder().op(233, {3, 10}).bytes(three, 10).op(149, {1}),
      {"uniform1fv 3 2 2", "clear 1"});
  std::vector<float> m72(18, 0.0f), m64(16, 0.0f);
  add("matrix3TwoTransposed", StreamBuilder().op(249, {4, 0x201, 72}).bytes(m72.data(), 72),
      {"uniformMatrix3fv 4 2 1"});
  add("matrix4One", StreamBuilder().op(250, {4, 0, 64}).bytes(m64.data(), 64),
      {"uniformMatrix4fv 4 1 0"});
  add("attribNameText", StreamBuilder().op(134, {2, 7, 6}).aligned(hello, 6).op(149, {2}),
      {"bindAttribLocation 2 7 hello", "clear 2"});
  add("flipTextureYLastThree", StreamBuilder().op(275, {9, 9, 9, 9, 9, 4, 16, 8}),
      {"flipTextureY 16 8 4"});
  add("mainContextSize", StreamBuilder().op(71, {320, 240}), {"setMainContextSize 320 240"});
  add("showFramebuffer", StreamBuilder().op(72, {9}), {"showFramebuffer 9"});
  add("setImageEightBytes", StreamBuilder().op(64, {5, 7, 1}).op(149, {3}),
      {"setImage 5 4294967303", "clear 3"});
  add("perfAddData", StreamBuilder().op(69, {1, 0x66FF0000}).floats({2.5f, 1.0f}),
      {"perfAddData 1 1727987712 2.5 1"});
  add("colorMaskLowestByte", StreamBuilder().op(153, {1, 0x100, 0xFF, 0}), {"colorMask 1 0 255 0"});
  add("vertexAttribPointer", StreamBuilder().op(261, {1, 3, 5126, 0x101, 12, -8}),
      {"vertexAttribPointer 1 3 5126 1 12 -8"});
  add("drawElements", StreamBuilder().op(177, {4, 6, 5123, 12}), {"drawElements 4 6 5123 12"});
  add("texImage2DNoData", StreamBuilder().op(265, {3553, 0, 6408, 1, 1, 0, 6408, 5121, 0}).op(149, {4}),
      {"texImage2D 1 1 null 0", "clear 4"});
  add("bufferDataEmptySkipped", StreamBuilder().op(146, {34962, 35044, 0}).op(149, {5}),
      {"clear 5"});
  add("wrongOpcodeThenClear", StreamBuilder().op(300).op(149, {16384}), {"clear 16384"});
  add("scissorSignedWords", StreamBuilder().op(220, {-1, 2, 3, 4}), {"scissor -1 2 3 4"});
  return cases;
}

TEST_F(OpcodeTableTest, WordsReachTheTargetDecoded) {
  RecordingGL target(kSize, kSize, m_plus->renderManager(), nullptr, &m_objectIds, &m_locationIds,
                     m_registers.get(), m_plus);
  for (const DecodeCase& c : decodeCases()) {
    target.calls.clear();
    LogCapture log(1);
    JMZeloGLDispatch::runStream(target, c.stream.data().data(), c.stream.size(), true);
    EXPECT_EQ(target.calls, c.calls) << c.name;
  }
}

TEST_F(OpcodeTableTest, WrongOpcodeIsReportedAndSkipped) {
  LogCapture log(1);
  run(StreamBuilder().op(300).op(128));
  EXPECT_TRUE(log.contains("JMZeloGLDispatch::dispatchScriptCmd Wrong command number!,cmd=300"));
  EXPECT_TRUE(log.contains("getContextAttributes can't support"));
}

TEST_F(OpcodeTableTest, EmptyAndSingleCommandBuffers) {
  LogCapture log(1);
  JMCommandBuffer empty(64, 64);
  JMZeloGLDispatch::runCommandBuffer(empty);
  EXPECT_EQ(empty.readPos(), 0u);
  JMCommandBuffer one(64, 64);
  one.appendInt32(128);
  JMZeloGLDispatch::runCommandBuffer(one);
  EXPECT_EQ(one.readPos(), 4u);
  EXPECT_EQ(log.lines().size(), 1u);
}

} // namespace
} // namespace zelo::test
