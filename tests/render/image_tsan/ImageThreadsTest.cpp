// An engine image read on the script thread while the GL thread restores,
// uploads and releases it, and ids taken on one thread while another frees
// them: the two sides of thread mode 2, without a GL context.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "JMImage.h"
#include "JMImageDecode.h"
#include "JMImageManager.h"
#include "JMPngCodec.h"

namespace zelo {
namespace {

std::vector<unsigned char> pngOf(int side) {
  std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 7);
  return encodeRGBAToPNGMemory(rgba.data(), rgba.size(), side, side);
}

TEST(ImageThreads, ReadBackNeverMeetsUploadAndRelease) {
  std::vector<unsigned char> png = pngOf(16);
  std::shared_ptr<unsigned char[]> bytes(new unsigned char[png.size()]);
  std::copy(png.begin(), png.end(), bytes.get());
  JMImage image;
  BitmapData decoded;
  ASSERT_TRUE(decodeImageByMagic(png.data(), png.size(), decoded));
  image.takeDecoded(std::move(decoded), bytes, png.size());
  image.setPremultiplyAlpha(true);
  std::atomic<bool> stop{false};
  std::thread gl([&] {
    // What a texture upload does with an image.
    while (!stop.load()) {
      image.lockPixels();
      image.gpuRestoreRes();
      const unsigned char* pixels = image.pixels();
      unsigned sum = 0;
      for (int i = 0; pixels && i < image.width() * image.height() * 4; ++i) sum += pixels[i];
      EXPECT_GT(sum, 0u);
      image.releaseBitmapData();
      image.unlockPixels();
    }
  });
  std::vector<unsigned char> first, out;
  for (int i = 0; i < 300; ++i) {
    bool copied = image.copyRect(0, 0, 16, 16, out);
    EXPECT_TRUE(copied);
    if (first.empty()) first = out;
    EXPECT_EQ(out, first);  // premultiplied once, never again
    if (!copied || out != first) break;
  }
  stop = true;
  gl.join();
}

TEST(ImageThreads, IdsTakenAndFreedOnTwoThreads) {
  JMImageManager manager;
  std::atomic<bool> stop{false};
  std::thread gl([&] {
    for (int round = 0; !stop.load(); ++round) manager.freeImageID(round % 64);
  });
  for (int i = 0; i < 2000; ++i) {
    EXPECT_GE(manager.allocImageID(), 0);
    if (i % 100 == 0) manager.resetImageIDs();
  }
  stop = true;
  gl.join();
}

} // namespace
} // namespace zelo

namespace zelo {
namespace {

JMImage* imageWithPixels(int side) {
  auto* image = new JMImage();
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[side * side * 4]());
  image->takeRaw(side, side, std::move(pixels), "/nonexistent/restore");
  return image;
}

TEST(ImageManager, IdsTableAndTimeRelease) {
  JMImageManager manager;
  EXPECT_EQ(manager.allocImageID(), 0);
  EXPECT_EQ(manager.allocImageID(), 1);
  EXPECT_EQ(manager.allocImageID(), 2);
  manager.freeImageID(1);
  EXPECT_EQ(manager.allocImageID(), 1);  // the lowest free id first
  EXPECT_EQ(manager.allocImageID(), 3);
  JMImage* first = imageWithPixels(2);
  manager.setImage(5, first);
  EXPECT_EQ(manager.image(5), first);
  EXPECT_EQ(manager.image(4), nullptr);
  EXPECT_EQ(manager.image(-1), nullptr);
  JMImage* second = imageWithPixels(2);
  manager.setImage(5, second);  // occupied: refused, the first stays
  EXPECT_EQ(manager.image(5), first);
  delete second;
  manager.deleteImageLater(-1);
  manager.setReleaseSpaceTime(-1);
  manager.update(60);
  EXPECT_EQ(manager.image(5), first);
  EXPECT_EQ(first->pixelBytes(), 0u);  // released by time, still in the table
  EXPECT_FALSE(first->restore());      // its raw restore file is missing
  manager.deleteImageLater(5);
  manager.update(60);
  EXPECT_EQ(manager.image(5), nullptr);
}

} // namespace
} // namespace zelo
