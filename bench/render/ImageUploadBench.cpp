// A texture upload from an engine image whose pixels were released: the
// restore (decode of its own PNG bytes), the upload and the release, run
// as the GL stream does; against decoding and glTexImage2D called directly.
// Each fails unless the texture bound at the end holds the picture.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "BenchSupport.h"
#include "BenchWorkCheck.h"
#include "JMImageDecode.h"
#include "JMImageManager.h"
#include "JMPngCodec.h"
#include "JMZeloGLDispatch.h"

namespace zelo::bench {
namespace {

// Both benchmarks upload the same generated 512x512 PNG and differ in who decodes it: the engine's
// image, reached through a one-command stream, or a direct call to decodeImageByMagic. Each leaves
// its texture bound after the loop, because checkUploaded reads back the bound texture and
// compares it with a fresh decode of the PNG.
constexpr int kSide = 512;
constexpr int32_t kTexture = 7;
constexpr int32_t kImage = 0;

std::vector<unsigned char> pngFile() {
  std::vector<unsigned char> rgba(static_cast<size_t>(kSide) * kSide * 4);
  // i / 4 is the pixel's index and i / 2048 its row, so after the cut to a byte all four channels
  // hold (x ^ y) & 255. Pixel x = 3, y = 1 gives 515 ^ 1 = 514, stored as 2.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>((i / 4) ^ (i / 2048));
  return encodeRGBAToPNGMemory(rgba.data(), rgba.size(), kSide, kSide);
}

void checkUploaded(benchmark::State& state, const std::vector<unsigned char>& png) {
  BitmapData expected;
  decodeImageByMagic(png.data(), png.size(), expected);
  std::vector<unsigned char> pixels = boundTexturePixels(kSide, kSide);
  // If the decode produced no pixels, the expected length is passed as 0.
  checkBenchOutput(state, "texture pixels", pixels.data(), pixels.size(), expected.pixels(),
                   expected.pixels() ? expected.byteLength() : 0);
}

void BM_UploadWithRestore(benchmark::State& state) {
  context();
  std::vector<unsigned char> png = pngFile();
  std::shared_ptr<unsigned char[]> bytes(new unsigned char[png.size()]);
  std::copy(png.begin(), png.end(), bytes.get());
  JMImageManager images;
  std::vector<uint32_t> objectIds;
  std::vector<int32_t> locationIds;
  JMRegister registers{32};
  // Drops any instance left from before, so the run starts with a newly initialised one.
  JMWebGLPlus::deleteInstance();
  JMWebGLPlus* plus = JMWebGLPlus::getInstance();
  plus->init(1);
  JMZeloGL gl(64, 64, plus->renderManager(), &images, &objectIds, &locationIds, &registers, plus);
  auto* image = new JMImage();
  BitmapData decoded;
  decodeImageByMagic(png.data(), png.size(), decoded);
  // The image gets the PNG bytes along with the pixels, which is what lets it decode them again
  // after a release. decoded is moved from here and not used again.
  image->takeDecoded(std::move(decoded), bytes, png.size());
  images.setImage(kImage, image);
  Words setUp;
  setUp.op(glcmd::createTexture, {kTexture}).op(glcmd::bindTexture, {GL_TEXTURE_2D, kTexture});
  JMZeloGLDispatch::runStream(gl, setUp.bytes.data(), static_cast<uint32_t>(setUp.bytes.size()), true);
  Words upload;
  upload.op(glcmd::texImage2DImage, {GL_TEXTURE_2D, 0, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, kImage});
  for (auto _ : state) {
    JMZeloGLDispatch::runStream(gl, upload.bytes.data(), static_cast<uint32_t>(upload.bytes.size()), true);
    glFinish();
  }
  checkUploaded(state, png);
  // The GL objects and images go first, while the JMWebGLPlus instance that gl points to still
  // exists.
  gl.deleteAllObjects();
  images.deleteAllImages();
  JMWebGLPlus::deleteInstance();
}

void BM_DecodeAndTexImage2D(benchmark::State& state) {
  context();
  std::vector<unsigned char> png = pngFile();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (auto _ : state) {
    // Declared inside the loop so that freeing the pixels is timed, matching the release in the
    // engine's path.
    BitmapData bitmap;
    decodeImageByMagic(png.data(), png.size(), bitmap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.m_nWidth, bitmap.m_nHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap.pixels());
    glFinish();
  }
  checkUploaded(state, png);
  // Deleted only after the check, which needs the texture bound.
  glDeleteTextures(1, &texture);
}

BENCHMARK(BM_UploadWithRestore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndTexImage2D)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo::bench
