// Hand-built streams drawn on llvmpipe and compared pixel for pixel through
// a PNG written and read back.
#include "GLFixture.h"

#include <cstring>
#include <map>

#include "IImageManager.h"
#include "JMArrayBufferManager.h"

namespace zelo::test {
namespace {

// Commands are recorded into a StreamBuilder, executed by run, and the resulting picture is
// compared with one painted on the CPU by filled and fillRect. Small helpers add the texture,
// program and quad that several tests share, and parameterised suites repeat one drawing for
// different pixel formats. Two fakes stand in for the engine's images, so uploads by image id can
// be checked without real ones. The last tests feed uniforms from stored lists, registers and
// inline data. Expected pictures are top row first while GL counts from the bottom, so upload rows
// and picture rows run in opposite directions.
const char* kRedFragment =
    "precision mediump float;\n"
    "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n";
const char* kTextureFragment =
    "precision mediump float;\n"
    "varying vec2 vUv;\n"
    "uniform sampler2D uTex;\n"
    "void main() { gl_FragColor = texture2D(uTex, vUv); }\n";
const char* kColourFragment =
    "precision mediump float;\n"
    "uniform vec4 uColor;\n"
    "void main() { gl_FragColor = uColor; }\n";

constexpr int32_t kN = GLFixture::kSize;

using DrawTest = GLFixture;

TEST_F(DrawTest, RedQuadOnBlue) {
  StreamBuilder s;
  s.op(glcmd::clearColor).floats({0, 0, 1, 1}).op(glcmd::clear, {0x4000});
  addProgram(s, kRedFragment, 1);
  addFullQuad(s, 10, 0.5f);
  s.op(glcmd::drawArrays, {5, 0, 4});
  run(s);
  std::vector<unsigned char> expected = filled(kN, {0, 0, 255, 255});
  // A quad scaled by 0.5 spans -0.5 to 0.5 in clip space, which on 64 pixels is (1 - 0.5) / 2 * 64
  // = 16 up to 48, with the blue clear left around it.
  fillRect(expected, kN, 16, 16, 48, 48, {255, 0, 0, 255});
  expectPng(expected);
}

// A 2x2 texture drawn over the whole target: each quadrant one texel.
struct UploadCase {
  // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Passed as both internal and external format, since OpenGL ES 2 requires the two to match.
  uint32_t format;
  uint32_t type;
  std::vector<unsigned char> bytes; // rows bottom-up as GL reads them, alignment 1
  unsigned char texels[4][4];        // RGBA after sampling, bottom-left first
};

// Copies the values in the machine's own byte order, which is how GL reads packed 16-bit pixels;
// writing the bytes out by hand would tie the cases to one endianness.
std::vector<unsigned char> u16(std::initializer_list<uint16_t> values) {
  std::vector<unsigned char> out(values.size() * 2);
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

class TextureUploadTest : public GLFixture, public ::testing::WithParamInterface<UploadCase> {};

// Expects the texture to be bound to unit 0 already. It stores the location of uTex under id 3,
// points the sampler at unit 0 and covers the whole target, so each texel becomes a solid block.
void drawTexturedQuad(StreamBuilder& s) {
  GLFixture::addProgram(s, kTextureFragment, 1);
  s.op(glcmd::getUniformLocation, {1, 3, StreamBuilder::textLength("uTex")}).text("uTex").op(glcmd::uniform1i, {3, 0});
  GLFixture::addFullQuad(s, 10, 1.0f);
  s.op(glcmd::drawArrays, {5, 0, 4});
}

// Leaves the new texture bound, so the upload that follows lands in it. Nearest filtering keeps
// the texel edges sharp, and clamping without mipmaps is what lets a texture whose sides are not
// powers of two, such as the 3x2 image, be sampled in OpenGL ES 2.
void nearestTexture(StreamBuilder& s, int32_t id) {
  s.op(glcmd::createTexture, {id}).op(glcmd::bindTexture, {3553, id});
  s.op(glcmd::texParameteri, {3553, 10241, 9728}).op(glcmd::texParameteri, {3553, 10240, 9728});
  s.op(glcmd::texParameteri, {3553, 10242, 33071}).op(glcmd::texParameteri, {3553, 10243, 33071});
}

// Paints the picture a 2x2 texture gives over the full target. Texels come bottom-left,
// bottom-right, top-left, top-right, so with 64 pixels texel 0 fills columns 0-31 of picture rows
// 32-63.
std::vector<unsigned char> quadrants(const unsigned char texels[4][4]) {
  std::vector<unsigned char> expected = filled(kN, {0, 0, 0, 0});
  // Picture rows are top first: GL's bottom texels fill the lower half.
  const int32_t h = kN / 2;
  fillRect(expected, kN, 0, h, h, kN, {texels[0][0], texels[0][1], texels[0][2], texels[0][3]});
  fillRect(expected, kN, h, h, kN, kN, {texels[1][0], texels[1][1], texels[1][2], texels[1][3]});
  fillRect(expected, kN, 0, 0, h, h, {texels[2][0], texels[2][1], texels[2][2], texels[2][3]});
  fillRect(expected, kN, h, 0, kN, h, {texels[3][0], texels[3][1], texels[3][2], texels[3][3]});
  return expected;
}

TEST_P(TextureUploadTest, DataFormMatchesEveryFormat) {
  const UploadCase& c = GetParam();
  StreamBuilder s;
  // The rows are tightly packed: two RGB texels take 6 bytes, but the default alignment of 4 would
  // make GL step 8 bytes to the next row and read the wrong texels.
  s.op(glcmd::pixelStorei, {3317, 1});
  nearestTexture(s, 20);
  s.op(glcmd::texImage2DData, {3553, 0, static_cast<int32_t>(c.format), 2, 2, 0, static_cast<int32_t>(c.format),
             static_cast<int32_t>(c.type), static_cast<int32_t>(c.bytes.size())})
      .aligned(c.bytes.data(), c.bytes.size());
  drawTexturedQuad(s);
  run(s);
  expectPng(quadrants(c.texels));
}

// Each case lists the raw upload and the four colours it must give. In rgba4444, 0xF00F has red
// 15, green 0, blue 0 and alpha 15, and 15 of 15 becomes 255. Formats without alpha read back as
// 255 there, and alpha-only texels have black colour channels.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureUploadTest,
    ::testing::Values(
        UploadCase{"rgba", 6408, 5121,
                   {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
                   {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        UploadCase{"rgb", 6407, 5121,
                   {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0},
                   {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}}},
        UploadCase{"alpha", 6406, 5121, {0, 255, 51, 102},
                   {{0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 51}, {0, 0, 0, 102}}},
        UploadCase{"luminance", 6409, 5121, {0, 255, 51, 102},
                   {{0, 0, 0, 255}, {255, 255, 255, 255}, {51, 51, 51, 255}, {102, 102, 102, 255}}},
        UploadCase{"luminanceAlpha", 6410, 5121, {255, 0, 0, 255, 51, 102, 255, 255},
                   {{255, 255, 255, 0}, {0, 0, 0, 255}, {51, 51, 51, 102}, {255, 255, 255, 255}}},
        UploadCase{"rgba4444", 6408, 32819, u16({0xF00F, 0x0F0F, 0x00FF, 0xFFF0}),
                   {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}},
        UploadCase{"rgba5551", 6408, 32820, u16({0xF801, 0x07C1, 0x003F, 0xFFFE}),
                   {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}}},
        UploadCase{"rgb565", 6407, 33635, u16({0xF800, 0x07E0, 0x001F, 0xFFFF}),
                   {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}}),
    [](const ::testing::TestParamInfo<UploadCase>& info) { return info.param.name; });

// The upload sits in a stored command list that is run twice into the same texture. If the flip
// reversed the rows inside the list, the second run would turn them back and the red row would end
// at the bottom, so the picture and the comparison of the list both guard this.
TEST_F(DrawTest, FlipYFlipsInScratchAndAStoredListStaysTheSame) {
  const unsigned char rows[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
  StreamBuilder upload;
  upload.op(glcmd::pixelStorei, {37440, 1});
  upload.op(glcmd::texImage2DData, {3553, 0, 6408, 2, 2, 0, 6408, 5121, 16}).aligned(rows, sizeof rows);
  std::vector<int32_t> list = upload.asCommandList();
  int32_t listId = m_plus->renderManager()->createArrayBuffer(
      list.data(), static_cast<int32_t>(list.size() * 4), 1, 0);
  std::vector<int32_t> before = list;

  StreamBuilder s;
  nearestTexture(s, 20);
  s.op(glcmd::runSharedCommandBuffer, {listId}).op(glcmd::runSharedCommandBuffer, {listId});
  drawTexturedQuad(s);
  run(s);
  EXPECT_EQ(list, before) << "the stored list was changed by the flip";
  // Flipped: the red row (first in memory) now lies at the top.
  const unsigned char texels[4][4] = {
      {0, 0, 255, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
  expectPng(quadrants(texels));
}

// An engine image served through the image interface.
class FakeImage : public IGLImage {
public:
  // m_kept is copied from m_rgba after the move, which works because m_rgba is declared first and
  // members are initialised in declaration order.
  FakeImage(int32_t w, int32_t h, std::vector<unsigned char> rgba)
      : m_w(w), m_h(h), m_rgba(std::move(rgba)), m_kept(m_rgba) {}
  // Refills the pixels only after a release; until then pixels() returns null.
  void gpuRestoreRes() override {
    if (m_rgba.empty()) m_rgba = m_kept;
  }
  void refreshPixels() override {}
  int32_t width() const override { return m_w; }
  int32_t height() const override { return m_h; }
  const unsigned char* pixels() const override { return m_rgba.empty() ? nullptr : m_rgba.data(); }
  void releaseBitmapData() override {
    m_rgba.clear();
    ++releases;
  }
  void setPremultiplyAlpha(bool) override {}
  int releases = 0;

private:
  int32_t m_w, m_h;
  std::vector<unsigned char> m_rgba, m_kept;
};

class FakeImages : public IImageManager {
public:
  void setImage(int32_t id, IGLImage* image) override { images[id] = image; }
  void deleteImageLater(int32_t id) override { images.erase(id); }
  IGLImage* getImage(int32_t id) override {
    auto it = images.find(id);
    return it == images.end() ? nullptr : it->second;
  }
  void setReleaseSpaceTime(int32_t) override {}
  // The pointers are not owned: an image must outlive its entry here.
  std::map<int32_t, IGLImage*> images;
};

struct ImageCase {
  const char* name;
  uint32_t format;
  uint32_t type;
};

class ImageUploadTest : public GLFixture, public ::testing::WithParamInterface<ImageCase> {};

// A 3-texel-wide image: rows of 3 RGB or ALPHA texels need padding at the
// default unpack alignment of 4.
TEST_P(ImageUploadTest, ImageFormConvertsAndDropsPixels) {
  const ImageCase& c = GetParam();
  std::vector<unsigned char> rgba = {
      255, 0,   0, 255, 255, 0,   0, 255, 0,   255, 0,   51,
      0,   0, 255, 102, 0,   0, 255, 102, 255, 255, 255, 255};
  FakeImage image(3, 2, rgba);
  FakeImages images;
  // Id 7 is the last word of the texImage2DImage command below, which is how the upload finds this
  // image.
  images.images[7] = &image;
  // Replaces the fixture's GL object with one that looks images up in the fake, so this has to
  // happen before the stream runs.
  m_gl = std::make_unique<JMZeloGL>(kN, kN, m_plus->renderManager(), &images, &m_objectIds,
                                    &m_locationIds, m_registers.get(), m_plus);
  m_gl->bindUniformSetters(*m_plus);
  StreamBuilder s;
  nearestTexture(s, 20);
  s.op(glcmd::texImage2DImage, {3553, 0, static_cast<int32_t>(c.format), static_cast<int32_t>(c.format),
             static_cast<int32_t>(c.type), 7});
  drawTexturedQuad(s);
  run(s);
  // The upload has to drop the CPU pixels, and do so exactly once.
  EXPECT_EQ(image.releases, 1);
  // 3 texels across 64 pixels: columns 0-21, 22-42, 43-63; image row 0 at the bottom.
  std::vector<unsigned char> expected = filled(kN, {0, 0, 0, 0});
  // The first two texels of each row are alike, so only the edge at 43 shows in the picture: the
  // centre of column 42 samples 42.5 * 3 / 64 = 1.99, texel 1, and that of column 43 samples 2.04,
  // texel 2.
  const int32_t edges[4] = {0, 22, 43, 64};
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t col = 0; col < 3; ++col) {
      int32_t index = row * 3 + col;
      unsigned char px[4];
      const unsigned char* src = rgba.data() + index * 4;
      if (c.format == 6406) {
        px[0] = px[1] = px[2] = 0;
        px[3] = src[3];
      } else if (c.format == 6407) {
        std::memcpy(px, src, 3);
        px[3] = 255;
      } else if (c.format == 6409) {
        // Luminance is the red channel alone, not a weighted grey: the green texel 0, 255, 0 is
        // expected as black.
        px[0] = px[1] = px[2] = src[0];
        px[3] = 255;
      } else {
        std::memcpy(px, src, 4);
      }
      fillRect(expected, kN, edges[col], row == 0 ? 32 : 0, edges[col + 1], row == 0 ? 64 : 32,
               {px[0], px[1], px[2], px[3]});
    }
  }
  expectPng(expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageUploadTest,
                         ::testing::Values(ImageCase{"rgba", 6408, 5121},
                                           ImageCase{"rgb", 6407, 5121},
                                           ImageCase{"alpha", 6406, 5121},
                                           ImageCase{"luminance", 6409, 5121}),
                         [](const ::testing::TestParamInfo<ImageCase>& info) {
                           return info.param.name;
                         });

TEST_F(DrawTest, RegisterComputedColourThroughUniformList) {
  JMArrayBufferManager* buffers = m_plus->renderManager();
  // The stored register is expected to show up in this vector, so it must stay alive and unresized
  // while its buffer is in use.
  std::vector<float> result(4, 0.0f);
  int32_t resultId = buffers->createArrayBuffer(result.data(), 16, 0, 0);
  // One type-12 record (uniform4fv) at location id 3 whose value is the
  // buffer named by data word 0.
  std::vector<int32_t> list = {7, 0, 12, 3, 0, 0, 0};
  int32_t listId = buffers->createArrayBuffer(list.data(), static_cast<int32_t>(list.size() * 4), 1, 0);
  std::vector<int32_t> data = {resultId};
  int32_t dataId = buffers->createArrayBuffer(data.data(), 4, 0, 0);

  const float a[4] = {0.2f, 0.6f, 0.0f, 1.0f};
  const float b[4] = {0.2f, -0.2f, 1.0f, 0.0f};
  StreamBuilder s;
  s.op(glcmd::clearColor).floats({0, 0, 0, 1}).op(glcmd::clear, {0x4000});
  addProgram(s, kColourFragment, 1);
  s.op(glcmd::getUniformLocation, {1, 3, StreamBuilder::textLength("uColor")}).text("uColor");
  s.op(glcmd::writeRegister, {0, 0, 16}).aligned(a, 16);
  s.op(glcmd::writeRegister, {1, 0, 16}).aligned(b, 16);
  // Adds registers 0 and 1 into register 2 as four floats: 0.2 + 0.2 = 0.4, 0.6 - 0.2 = 0.4, 0 + 1
  // = 1 and 1 + 0 = 1. As bytes that is 102, 102, 255, 255.
  s.op(glcmd::operateRegister, {2, 0, 1, 16, 0, 5126});
  // Has to precede the uniform upload, which reads the colour from this buffer; the other way
  // round it would still find zeros.
  s.op(glcmd::storeRegister, {resultId, 0, 2, 16});
  s.op(glcmd::uploadShaderUniforms, {listId, dataId});
  addFullQuad(s, 10, 0.5f);
  s.op(glcmd::drawArrays, {5, 0, 4});
  // The same list again with the data inline, for a second quad.
  StreamBuilder second;
  // The 4 is the byte length of the inline data, here the single word that dataId's buffer held in
  // the first stream.
  second.op(glcmd::uploadShaderUniformsBuffer, {listId, 4}).word(resultId);
  run(s);
  EXPECT_FLOAT_EQ(result[0], 0.4f);
  std::vector<unsigned char> expected = filled(kN, {0, 0, 0, 255});
  fillRect(expected, kN, 16, 16, 48, 48, {102, 102, 255, 255});
  expectPng(expected);
  run(second);
}

TEST_F(DrawTest, TextureBoundToUnitTwoThroughUniformList) {
  const unsigned char green[] = {0, 255, 0, 255};
  const unsigned char red[] = {255, 0, 0, 255};
  StreamBuilder s;
  // Unit 0 holds a red texture, so sampling the wrong unit shows.
  nearestTexture(s, 20);
  s.op(glcmd::texImage2DData, {3553, 0, 6408, 1, 1, 0, 6408, 5121, 4}).aligned(red, 4);
  nearestTexture(s, 21);
  s.op(glcmd::texImage2DData, {3553, 0, 6408, 1, 1, 0, 6408, 5121, 4}).aligned(green, 4);
  // Setting up texture 21 left it bound to unit 0. Without binding 20 again, unit 0 would be green
  // as well and sampling the wrong unit would go unnoticed.
  s.op(glcmd::bindTexture, {3553, 20});
  addProgram(s, kTextureFragment, 1);
  s.op(glcmd::getUniformLocation, {1, 3, StreamBuilder::textLength("uTex")}).text("uTex");
  // Record type 19: unit enum in word 5, texture id in the data word.
  std::vector<int32_t> list = {7, 0, 19, 3, 0, 0, 0x84C2};
  // Seven words of 4 bytes make the 28.
  int32_t listId = m_plus->renderManager()->createArrayBuffer(list.data(), 28, 1, 0);
  // The inline word names texture 21. No uniform1i is sent for uTex, so the record must both bind
  // the texture and point the sampler at unit 2; a sampler left at its initial 0 would draw red.
  s.op(glcmd::uploadShaderUniformsBuffer, {listId, 4}).word(21);
  addFullQuad(s, 10, 1.0f);
  s.op(glcmd::drawArrays, {5, 0, 4});
  run(s);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  // 0x84C2 is GL_TEXTURE2. The list leaves that unit active, so a later bindTexture would act on
  // unit 2 and not on unit 0.
  EXPECT_EQ(unit, 0x84C2);
  expectPng(filled(kN, {0, 255, 0, 255}));
}

} // namespace
} // namespace zelo::test
