/*
 * Gives a test its own headless GL context and command target, runs recorded command streams
 * against them and reads the result back as pixels. SetUp builds upwards from the context to the
 * target, and TearDown goes the other way, because GL objects can be deleted only while their
 * context exists. A test fills a StreamBuilder, often through addProgram and addFullQuad, passes
 * it to run, and then checks pixelAt or hands expectPng a picture made with filled and fillRect.
 */
#include "GLFixture.h"

#include <cstdlib>

#include "JMCommandBuffer.h"
#include "JMPngFile.h"
#include "JMZeloGLDispatch.h"

namespace zelo::test {

namespace {
// Maps positions from -1..1 to 0..1 for vUv, so a quad with half 0.5 covers 0.25 to 0.75 of it.
const char* kVertexShader =
    "attribute vec2 aPos;\n"
    "varying vec2 vUv;\n"
    "void main() { vUv = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); }\n";
} // namespace

void GLFixture::SetUp() {
  // Set before the context is created so that the driver can see it; the final 0 keeps a value
  // already in the environment.
  setenv("LP_NUM_THREADS", "1", 0);
  m_context = std::make_unique<JMHeadlessGL>(kSize, kSize);
  ASSERT_TRUE(m_context->ok()) << m_context->error();
  m_registers = std::make_unique<JMRegister>(32);
  JMWebGLPlus::deleteInstance();
  m_plus = JMWebGLPlus::getInstance();
  m_plus->init(1);
  m_gl = std::make_unique<JMZeloGL>(kSize, kSize, m_plus->renderManager(), nullptr, &m_objectIds,
                                    &m_locationIds, m_registers.get(), m_plus);
  m_gl->bindUniformSetters(*m_plus);
}

void GLFixture::TearDown() {
  // m_gl is still null when SetUp stopped at a failed context, since TearDown runs even then.
  if (m_gl) m_gl->deleteAllObjects();
  m_gl.reset();
  JMWebGLPlus::deleteInstance();
  m_context.reset();
}

void GLFixture::run(const StreamBuilder& stream) {
  JMCommandBuffer buffer(1024, 1024);
  stream.into(buffer);
  JMZeloGLDispatch::runCommandBuffer(buffer);
}

std::vector<unsigned char> GLFixture::pixelAt(int32_t x, int32_t y) {
  std::vector<unsigned char> all = m_context->readRGBA();
  // Rows are kSize pixels of four bytes: (3, 3) starts at (3 * 64 + 3) * 4 = 780. Coordinates are
  // not checked, so both must lie in 0..63.
  size_t at = (static_cast<size_t>(y) * kSize + x) * 4;
  return {all.begin() + at, all.begin() + at + 4};
}

void GLFixture::expectPng(const std::vector<unsigned char>& expected) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string path = std::string(info->test_suite_name()) + "." + info->name() + ".png";
  // Names of parameterised tests contain slashes, which would be read as directories.
  for (char& c : path) {
    if (c == '/') c = '_';
  }
  ASSERT_TRUE(m_context->writePng(path));
  int32_t w = 0, h = 0;
  std::vector<unsigned char> back;
  ASSERT_TRUE(JMPngFile::read(path, w, h, back));
  ASSERT_EQ(w, kSize);
  ASSERT_EQ(h, kSize);
  ASSERT_EQ(back.size(), expected.size());
  size_t mismatches = 0, first = 0;
  for (size_t i = 0; i < back.size(); ++i) {
    if (back[i] != expected[i] && mismatches++ == 0) first = i;
  }
  // Turns the byte index back into a position: 780 is pixel 195, so column 195 % 64 = 3, row 195 /
  // 64 = 3, channel 0.
  EXPECT_EQ(mismatches, 0u) << "first at pixel " << first / 4 % kSize << "," << first / 4 / kSize
                            << " channel " << first % 4 << ": got " << int(back[first])
                            << " expected " << int(expected[first]) << " (" << path << ")";
}

void GLFixture::addProgram(StreamBuilder& s, const std::string& fragment, int32_t programId) {
  int32_t vs = programId + 1, fs = programId + 2;
  s.op(glcmd::createShader, {vs, 35633}).op(glcmd::shaderSource, {vs, StreamBuilder::textLength(kVertexShader)}).text(kVertexShader);
  s.op(glcmd::compileShader, {vs});
  s.op(glcmd::createShader, {fs, 35632}).op(glcmd::shaderSource, {fs, StreamBuilder::textLength(fragment)}).text(fragment);
  s.op(glcmd::compileShader, {fs});
  s.op(glcmd::createProgram, {programId}).op(glcmd::attachShader, {programId, vs}).op(glcmd::attachShader, {programId, fs});
  // An attribute binding takes effect only at the next link, so it comes before linkProgram;
  // addFullQuad relies on aPos being attribute 0.
  s.op(glcmd::bindAttribLocation, {programId, 0, StreamBuilder::textLength("aPos")}).text("aPos");
  s.op(glcmd::linkProgram, {programId}).op(glcmd::useProgram, {programId});
}

void GLFixture::addFullQuad(StreamBuilder& s, int32_t bufferId, float half) {
  const float quad[] = {-half, -half, half, -half, -half, half, half, half};
  // The buffer must be bound first, as bufferData and vertexAttribPointer both act on the bound
  // one.
  s.op(glcmd::createBuffer, {bufferId}).op(glcmd::bindBuffer, {34962, bufferId});
  s.op(glcmd::bufferData, {34962, 35044, static_cast<int32_t>(sizeof quad)}).aligned(quad, sizeof quad);
  s.op(glcmd::enableVertexAttribArray, {0}).op(glcmd::vertexAttribPointer, {0, 2, 5126, 0, 0, 0});
}

std::vector<unsigned char> filled(int32_t size, std::initializer_list<unsigned char> rgba) {
  std::vector<unsigned char> picture(static_cast<size_t>(size) * size * 4);
  fillRect(picture, size, 0, 0, size, size, rgba);
  return picture;
}

// x1 and y1 are exclusive, and nothing is clipped, so the rectangle must lie inside the picture.
// rgba needs exactly four values, or neighbouring pixels are overwritten.
void fillRect(std::vector<unsigned char>& picture, int32_t size, int32_t x0, int32_t y0,
              int32_t x1, int32_t y1, std::initializer_list<unsigned char> rgba) {
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      std::copy(rgba.begin(), rgba.end(), picture.begin() + (static_cast<size_t>(y) * size + x) * 4);
    }
  }
}

} // namespace zelo::test
