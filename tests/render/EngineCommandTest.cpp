// Engine commands that reach the image manager and the overlay through
// their interfaces.
#include "GLFixture.h"

#include <map>

#include "IImageManager.h"
#include "IPerfOverlay.h"
#include "JMImageTokens.h"
#include "LogCapture.h"

namespace zelo::test {
namespace {

// Stands in for a decoded image: it has no size and no pixels, and keeps only what a command did
// to it. The test can then tell from released and premultiplied that the command found this very
// object through the image manager.
class CountingImage : public IGLImage {
public:
  void gpuRestoreRes() override {}
  void refreshPixels() override {}
  int32_t width() const override { return 0; }
  int32_t height() const override { return 0; }
  const unsigned char* pixels() const override { return nullptr; }
  void releaseBitmapData() override { ++released; }
  void setPremultiplyAlpha(bool on) override { premultiplied = on; }
  int released = 0;
  bool premultiplied = false;
};

class Images : public IImageManager {
public:
  void setImage(int32_t id, IGLImage* image) override { placed[id] = image; }
  void deleteImageLater(int32_t id) override { deleted.push_back(id); }
  // Looks up with find, not operator[], because operator[] would insert a null entry for an
  // unknown id and the later check that placed is empty would then fail.
  IGLImage* getImage(int32_t id) override {
    auto it = placed.find(id);
    return it == placed.end() ? nullptr : it->second;
  }
  void setReleaseSpaceTime(int32_t ms) override { spaceTime = ms; }
  std::map<int32_t, IGLImage*> placed;
  std::vector<int32_t> deleted;
  int32_t spaceTime = 0;
};

class Overlay : public IPerfOverlay {
public:
  void addData(int32_t id, uint32_t colour, float scale, float extra) override {
    // Keeps only the low byte of the colour. A float holds whole numbers exactly only up to 24
    // bits, so 0x66FF0011 would be rounded, while 0x11 compares exactly.
    added = {static_cast<float>(id), static_cast<float>(colour & 0xff), scale, extra};
  }
  void updateData(int32_t id, float value) override { updated = {static_cast<float>(id), value}; }
  std::vector<float> added, updated;
};

class EngineCommandTest : public GLFixture {
protected:
  void SetUp() override {
    // The base has to run first, as it creates m_plus and m_registers. The target it made has a
    // null image manager, so it is replaced here by one that reaches m_images.
    GLFixture::SetUp();
    m_gl = std::make_unique<JMZeloGL>(kSize, kSize, m_plus->renderManager(), &m_images,
                                      &m_objectIds, &m_locationIds, m_registers.get(), m_plus);
    m_gl->setPerfOverlay(&m_overlay);
  }
  Images m_images;
  Overlay m_overlay;
};

TEST_F(EngineCommandTest, RegisteredImageTokensReachTheImageManager) {
  CountingImage image;
  uint64_t token = JMImageTokens::instance().registerImage(&image);
  StreamBuilder s;
  // The 64-bit token travels as two 32-bit words, low half first.
  s.op(glcmd::setImage, {9, static_cast<int32_t>(token & 0xffffffff), static_cast<int32_t>(token >> 32)});
  s.op(glcmd::setPremultiplyAlpha, {9, 1}).op(glcmd::releaseImagePixels, {9}).op(glcmd::setImageReleaseSpaceTime, {2500}).op(glcmd::deleteImage, {9}).op(glcmd::deleteImage, {-1});
  run(s);
  EXPECT_EQ(m_images.placed[9], &image);
  EXPECT_TRUE(image.premultiplied);
  EXPECT_EQ(image.released, 1);
  EXPECT_EQ(m_images.spaceTime, 2500);
  // Two deleteImage commands were in the stream, but the one for -1 must not get as far as the
  // manager.
  EXPECT_EQ(m_images.deleted, (std::vector<int32_t>{9}));

  // Once the image is gone its token names nothing.
  JMImageTokens::instance().unregisterImage(token);
  m_images.placed.clear();
  LogCapture log(1);
  run(s);
  EXPECT_TRUE(m_images.placed.empty());
  EXPECT_TRUE(log.contains("ignored an unregistered image"));
}

TEST_F(EngineCommandTest, OverlayAndMainContextSize) {
  StreamBuilder s;
  s.op(glcmd::perfAddData, {4, 0x66FF0011}).floats({10.0f, 2.0f}).op(glcmd::perfUpdateDt, {4}).f(16.5f).op(glcmd::setMainContextSize, {640, 480});
  run(s);
  EXPECT_EQ(m_overlay.added, (std::vector<float>{4, 0x11, 10.0f, 2.0f}));
  EXPECT_EQ(m_overlay.updated, (std::vector<float>{4, 16.5f}));
  EXPECT_EQ(m_gl->mainContextWidth(), 640);
  EXPECT_EQ(m_gl->mainContextHeight(), 480);
}

TEST_F(EngineCommandTest, TexImageFromAMissingImageKeepsTheStreamInStep) {
  LogCapture log(1);
  // Nothing is placed under 77 or 78, so both uploads fail after their words are read. A word left
  // over would be taken for the next opcode, and the height of 2 would not arrive.
  run(StreamBuilder().op(glcmd::texImage2DImage, {3553, 0, 6408, 6408, 5121, 77}).op(glcmd::texSubImage2DImage, {3553, 0, 0, 0, 6408, 5121, 78})
          .op(glcmd::setMainContextSize, {1, 2}));
  EXPECT_TRUE(log.contains("JMZeloGLDispatch::_zeloGL_texImage2D image error"));
  EXPECT_TRUE(log.contains("JMZeloGLDispatch::_zeloGL_texSubImage2D image error"));
  EXPECT_EQ(m_gl->mainContextHeight(), 2);
}

} // namespace
} // namespace zelo::test
