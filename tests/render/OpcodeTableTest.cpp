// How many bytes each opcode consumes, and how its words reach the target.
#include "GLFixture.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "JMCommandBuffer.h"
#include "JMGLCommandCodes.h"
#include "JMGLCommandRows.h"
#include "JMZeloGLDispatch.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

using Block = JMGLCommandRow::Block;

// Every opcode below the table's end: a command's row, or a gap that
// consumes nothing.
std::vector<JMGLCommandRow> allOpcodes() {
  // The result is indexed by opcode: gaps fill the whole table first, then each real row replaces
  // the gap at its own opcode. A gap's length word is -1, which matches no word index. An opcode
  // beyond the table makes at() throw.
  std::vector<JMGLCommandRow> rows;
  for (uint32_t op = 0; op < glcmd::kTableSize; ++op) rows.push_back({"gap", op, 0, -1, Block::none, false});
  for (const JMGLCommandRow& row : kGLCommandRows) rows.at(row.opcode) = row;
  return rows;
}

using OpcodeTableTest = GLFixture;

// Runs one command at a time, built from its table row with zeros for arguments, and compares the
// read position afterwards with the size the row implies. A handler that reads a word too few or
// too many would shift every command after it.
TEST_F(OpcodeTableTest, EveryOpcodeConsumesItsWordsAndBlock) {
  std::vector<JMGLCommandRow> rows = allOpcodes();
  ASSERT_EQ(rows.size(), JMZeloGLDispatch::kHandlerCount);
  LogCapture quiet(0);
  // Five bytes are deliberately not a multiple of four: an aligned block then takes 8 and an exact
  // one 5, so the two kinds cannot be mistaken for each other.
  const unsigned char text[5] = {'a', 'b', 'c', 'd', 0};
  for (bool align : {true, false}) {
    for (const JMGLCommandRow& row : rows) {
      StreamBuilder s;
      s.word(static_cast<int32_t>(row.opcode));
      for (int32_t i = 0; i < row.words; ++i) s.word(i == row.lengthWord ? 5 : 0);
      if (row.block != Block::none) s.bytes(text, 5);
      s.bytes("\0\0\0\0\0\0\0\0", 8); // room for padding and the next opcode
      JMCommandBuffer buffer(256, 256);
      // Alignment is off while appending so that the prepared bytes go in as they are; only the
      // reading uses the setting under test. The read position then goes back to the start.
      buffer.setAlign(false);
      buffer.append(s.data().data(), s.size());
      buffer.setAlign(align);
      buffer.setReadPos(0);
      JMZeloGLDispatch::dispatchScriptCmd(buffer);
      // With three words and an aligned block the expected position is 4 + 12 + 8 = 24. With an
      // exact block, or with alignment off, it is 4 + 12 + 5 = 21.
      uint32_t block = row.block == Block::none ? 0 : (row.block == Block::aligned && align) ? 8 : 5;
      EXPECT_EQ(buffer.readPos(), 4u + 4u * row.words + block)
          << row.name << " (" << row.opcode << ")" << (align ? " aligned" : " unaligned");
    }
  }
}

// A target that records the calls whose word decoding is easy to get wrong.
class RecordingGL : public JMZeloGL {
public:
  using JMZeloGL::JMZeloGL;
  std::vector<std::string> calls;

  // Joins the name and the arguments with spaces, as in "createShader 5 35633". Callers cast
  // unsigned char to int first, because a stream would print it as a character.
  template <typename... Args>
  void rec(const char* name, Args... args) {
    std::ostringstream out;
    out << name;
    ((out << ' ' << args), ...);
    calls.push_back(out.str());
  }
  // Like the other overrides it only records and does not call the base, so these commands cause
  // no GL work.
  GLuint createShader(int32_t id, GLenum type) override { rec("createShader", id, type); return 0; }
  // Records the last value, which shows that both the pointer and the count are right. n must be
  // at least 1.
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
  void placeLayer(int32_t i, int32_t id, int32_t w, int32_t h, int32_t x, int32_t y, int32_t pw, int32_t ph,
                  float o) override {
    rec("placeLayer", i, id, w, h, x, y, pw, ph, o);
  }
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
    // An address differs from run to run, so only whether there is one is recorded.
    rec("texImage2D", w, h, data ? "data" : "null", n);
  }
  void bufferData(GLenum t, int32_t n, const void*, GLenum u) override { rec("bufferData", t, n, u); }
  void clear(GLbitfield m) override { rec("clear", m); }
  void scissor(int32_t x, int32_t y, int32_t w, int32_t h) override { rec("scissor", x, y, w, h); }
};

// A stream and the exact calls it must produce, in order; a missing or additional call fails the
// case too.
struct DecodeCase {
  const char* name;
  StreamBuilder stream;
  std::vector<std::string> calls;
};

// Many streams end with a clear carrying its own number. It is decoded correctly only if the
// command before it consumed exactly its own bytes.
std::vector<DecodeCase> decodeCases() {
  const float three[3] = {1, 2, 3};
  const char hello[6] = "hello";
  std::vector<DecodeCase> cases;
  auto add = [&](const char* name, StreamBuilder s, std::vector<std::string> calls) {
    cases.push_back({name, std::move(s), std::move(calls)});
  };
  add("createShaderIdFirst", StreamBuilder().op(glcmd::createShader, {5, 35633}), {"createShader 5 35633"});
  add("uniform1fvCountAndNext",
      StreamBuilder().op(glcmd::uniform1fv, {3, 12}).bytes(three, 12).op(glcmd::clear, {256}),
      {"uniform1fv 3 3 3", "clear 256"});
  // Ten bytes hold two whole floats. The other two bytes give no value but still have to be
  // skipped, or the clear would be misread.
  add("uniform1fvDropsRemainder",
      StreamBuilder().op(glcmd::uniform1fv, {3, 10}).bytes(three, 10).op(glcmd::clear, {1}),
      {"uniform1fv 3 2 2", "clear 1"});
  std::vector<float> m72(18, 0.0f), m64(16, 0.0f);
  // The count comes from the block length: 72 bytes at 36 per matrix is 2. Only the low byte of
  // the transpose word counts, so 0x201 becomes 1.
  add("matrix3TwoTransposed", StreamBuilder().op(glcmd::uniformMatrix3fv, {4, 0x201, 72}).bytes(m72.data(), 72),
      {"uniformMatrix3fv 4 2 1"});
  add("matrix4One", StreamBuilder().op(glcmd::uniformMatrix4fv, {4, 0, 64}).bytes(m64.data(), 64),
      {"uniformMatrix4fv 4 1 0"});
  // Six bytes with the terminator, padded to 8 in the stream; the name arrives without the
  // terminator.
  add("attribNameText", StreamBuilder().op(glcmd::bindAttribLocation, {2, 7, 6}).aligned(hello, 6).op(glcmd::clear, {2}),
      {"bindAttribLocation 2 7 hello", "clear 2"});
  // The first five words do not reach the target. The last three are id, width and height, while
  // the call takes width, height and id.
  add("flipTextureYLastThree", StreamBuilder().op(glcmd::flipTextureY, {9, 9, 9, 9, 9, 4, 16, 8}),
      {"flipTextureY 16 8 4"});
  add("mainContextSize", StreamBuilder().op(glcmd::setMainContextSize, {320, 240}), {"setMainContextSize 320 240"});
  add("placeLayer", StreamBuilder().op(glcmd::placeLayer, {1, 9, 200, 100, 10, -20, 400, 200}).f(0.25f),
      {"placeLayer 1 9 200 100 10 -20 400 200 0.25"});
  // Low word first: 7 + 1 * 4294967296 = 4294967303.
  add("setImageEightBytes", StreamBuilder().op(glcmd::setImage, {5, 7, 1}).op(glcmd::clear, {3}),
      {"setImage 5 4294967303", "clear 3"});
  add("perfAddData", StreamBuilder().op(glcmd::perfAddData, {1, 0x66FF0000}).floats({2.5f, 1.0f}),
      {"perfAddData 1 1727987712 2.5 1"});
  // Only the lowest byte of each word is passed on, so 0x100 becomes 0 although the word is not
  // zero, and 0xFF stays 255.
  add("colorMaskLowestByte", StreamBuilder().op(glcmd::colorMask, {1, 0x100, 0xFF, 0}), {"colorMask 1 0 255 0"});
  add("vertexAttribPointer", StreamBuilder().op(glcmd::vertexAttribPointer, {1, 3, 5126, 0x101, 12, -8}),
      {"vertexAttribPointer 1 3 5126 1 12 -8"});
  add("drawElements", StreamBuilder().op(glcmd::drawElements, {4, 6, 5123, 12}), {"drawElements 4 6 5123 12"});
  // A block of length 0 still makes the call, with a null pointer. The bufferData case below
  // differs: there an empty block makes no call at all.
  add("texImage2DNoData", StreamBuilder().op(glcmd::texImage2DData, {3553, 0, 6408, 1, 1, 0, 6408, 5121, 0}).op(glcmd::clear, {4}),
      {"texImage2D 1 1 null 0", "clear 4"});
  add("bufferDataEmptySkipped", StreamBuilder().op(glcmd::bufferData, {34962, 35044, 0}).op(glcmd::clear, {5}),
      {"clear 5"});
  // An unknown opcode takes up only its own word, so the next word is read as an opcode again.
  add("wrongOpcodeThenClear", StreamBuilder().op(300).op(glcmd::clear, {16384}), {"clear 16384"});
  add("scissorSignedWords", StreamBuilder().op(glcmd::scissor, {-1, 2, 3, 4}), {"scissor -1 2 3 4"});
  return cases;
}

TEST_F(OpcodeTableTest, WordsReachTheTargetDecoded) {
  RecordingGL target(kSize, kSize, m_plus->renderManager(), nullptr, &m_objectIds, &m_locationIds,
                     m_registers.get(), m_plus);
  for (const DecodeCase& c : decodeCases()) {
    target.calls.clear();
    LogCapture log(1);
    // The stream goes straight to the recording target and not through run(), which works with the
    // fixture's own setup.
    JMZeloGLDispatch::runStream(target, c.stream.data().data(), c.stream.size(), true);
    EXPECT_EQ(target.calls, c.calls) << c.name;
  }
}

TEST_F(OpcodeTableTest, WrongOpcodeIsReportedAndSkipped) {
  LogCapture log(1);
  // The second message shows that reading went on at the word right after the unknown opcode.
  run(StreamBuilder().op(300).op(glcmd::getContextAttributes));
  EXPECT_TRUE(log.contains("JMZeloGLDispatch::dispatchScriptCmd Wrong command number!,cmd=300"));
  EXPECT_TRUE(log.contains("getContextAttributes can't support"));
}

TEST_F(OpcodeTableTest, EmptyAndSingleCommandBuffers) {
  LogCapture log(1);
  JMCommandBuffer empty(64, 64);
  JMZeloGLDispatch::runCommandBuffer(empty);
  EXPECT_EQ(empty.readPos(), 0u);
  JMCommandBuffer one(64, 64);
  one.appendInt32(glcmd::getContextAttributes);
  JMZeloGLDispatch::runCommandBuffer(one);
  EXPECT_EQ(one.readPos(), 4u);
  // The capture spans both buffers, so a single line also means that the empty one logged nothing.
  EXPECT_EQ(log.lines().size(), 1u);
}

// The script layer encodes a command as OP.<name>; a name the table lacks
// would encode opcode 0 and misread the rest of the frame.
TEST(OpcodeTableScriptTest, ScriptLayerEncodesOnlyCommandsOfTheTable) {
  std::ifstream in(std::string(MORIX_BUNDLE_DIR) + "/scripts/runtimeWebGL.js");
  std::stringstream script;
  script << in.rdbuf();
  std::set<std::string> names;
  for (const JMGLCommandRow& row : kGLCommandRows) names.insert(row.name);
  // Kept in a named string because the regex iterators point into it and would dangle on a
  // temporary.
  const std::string text = script.str();
  // The word boundary keeps a longer identifier that ends in OP from matching; the group captures
  // the command name alone, such as clear from OP.clear.
  const std::regex use(R"(\bOP\.([A-Za-z0-9]+))");
  int uses = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), use); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(names.count((*it)[1].str())) << "OP." << (*it)[1].str() << " is not a command";
    ++uses;
  }
  // If the script could not be opened, the text is empty and the loop checks nothing, so this
  // count is what makes the test fail.
  EXPECT_GT(uses, 100);
}

} // namespace
} // namespace zelo::test
