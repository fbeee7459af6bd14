// PNG and JPEG decoding of every layout the system libraries write, their
// failures, and the encoders read back.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "ImageFixtures.h"
#include "JMImageDecode.h"
#include "JMJpegCodec.h"
#include "JMPngCodec.h"

namespace zelo::test {
namespace {

// An empty result means the decode failed. The bitmap belongs to the caller, who can check its
// fields afterwards and reuse it, since the pixels returned are a copy.
Bytes decoded(const Bytes& data, BitmapData& bitmap) {
  if (!decodeImageByMagic(data.data(), data.size(), bitmap)) return {};
  return Bytes(bitmap.pixels(), bitmap.pixels() + bitmap.byteLength());
}

struct PngCase {
  const char* name;
  PngSpec spec;
  Bytes expected;
};

// DamagedAndOversizedDataFails takes the second entry by its index, so new cases belong at the
// end.
std::vector<PngCase> pngCases() {
  std::vector<PngCase> cases;
  PngSpec rgba;
  rgba.width = 2, rgba.height = 2;
  rgba.rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  cases.push_back({"rgba8", rgba, rgba.rows});
  PngSpec interlaced = rgba;
  interlaced.width = 3, interlaced.height = 3, interlaced.interlaced = true;
  interlaced.rows.clear();
  // 3 x 3 pixels of 4 bytes make 36 values, the last 35 * 7 = 245, so none repeats and a misplaced
  // pixel shows.
  for (int i = 0; i < 36; ++i) interlaced.rows.push_back(static_cast<unsigned char>(i * 7));
  cases.push_back({"rgba8_interlaced", interlaced, interlaced.rows});
  PngSpec gray;
  gray.colourType = PNG_COLOR_TYPE_GRAY, gray.width = 2, gray.height = 1, gray.rows = {10, 200};
  cases.push_back({"gray8", gray, {10, 10, 10, 255, 200, 200, 200, 255}});
  PngSpec grayAlpha = gray;
  grayAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, grayAlpha.rows = {10, 20, 200, 0};
  cases.push_back({"gray_alpha8", grayAlpha, {10, 10, 10, 20, 200, 200, 200, 0}});
  PngSpec rgb16;
  rgb16.colourType = PNG_COLOR_TYPE_RGB, rgb16.depth = 16, rgb16.width = 1, rgb16.height = 1;
  // The high byte of each sample is kept. The last one tells this from rounding: 0xFF00 scaled to
  // 8 bits would be 0xFE, not 0xFF.
  rgb16.rows = {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00};
  cases.push_back({"rgb16", rgb16, {0x12, 0xAB, 0xFF, 255}});
  for (int depth : {1, 2, 4}) {
    PngSpec low;
    low.colourType = PNG_COLOR_TYPE_GRAY, low.depth = depth, low.width = 2, low.height = 1;
    // The largest sample must widen to 255 at every depth. For depth 2, top is 3 and the row byte
    // is 0xC0: pixels 3 and 0.
    int top = (1 << depth) - 1;
    low.rows = {static_cast<unsigned char>(top << (8 - depth))};  // pixels: top, 0
    cases.push_back({depth == 1 ? "gray1" : depth == 2 ? "gray2" : "gray4", low,
                     {255, 255, 255, 255, 0, 0, 0, 255}});
  }
  PngSpec palette;
  palette.colourType = PNG_COLOR_TYPE_PALETTE, palette.depth = 4, palette.width = 3, palette.height = 1;
  palette.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  // Two alphas for three colours; the entry left out is opaque.
  palette.trnsAlpha = {0, 128};
  // Indices 0, 1 and 2 in four bits each; the last half byte is padding.
  palette.rows = {0x01, 0x20};
  cases.push_back({"palette4_trns", palette, {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}});
  PngSpec grayTrns = gray;
  // Pixels of gray level 200 get alpha 0 but keep their gray.
  grayTrns.hasTrnsColour = true, grayTrns.trnsColour.gray = 200;
  cases.push_back({"gray8_trns", grayTrns, {10, 10, 10, 255, 200, 200, 200, 0}});
  return cases;
}

TEST(PngDecode, EveryLayoutBecomesStraightRGBA) {
  for (const PngCase& c : pngCases()) {
    SCOPED_TRACE(c.name);
    Bytes png = writePng(c.spec);
    // Stops here if the picture could not be written, so an encoder failure isn't taken for a
    // decoder one.
    ASSERT_FALSE(png.empty());
    BitmapData bitmap;
    EXPECT_EQ(decoded(png, bitmap), c.expected);
    EXPECT_EQ(bitmap.m_nWidth, c.spec.width);
    EXPECT_EQ(bitmap.m_nHeight, c.spec.height);
    EXPECT_EQ(bitmap.m_nBpp, 32);
    EXPECT_EQ(bitmap.m_nImageType, BitmapData::kPng);
  }
}

TEST(PngDecode, DamagedAndOversizedDataFails) {
  Bytes png = writePng(pngCases()[1].spec);
  BitmapData bitmap;
  // The cuts leave the signature alone, end inside the header chunk's CRC, fall halfway, and take
  // the 12-byte end chunk plus one byte of the CRC before it.
  for (size_t cut : {size_t{8}, size_t{30}, png.size() / 2, png.size() - 13}) {
    SCOPED_TRACE(cut);
    EXPECT_TRUE(decoded(Bytes(png.begin(), png.begin() + cut), bitmap).empty());
    // The bitmap is shared by all the failing calls, and none may leave pixels in it.
    EXPECT_FALSE(bitmap.hasPixels());
  }
  Bytes badCrc = png;
  // Signature 8, header chunk 25 and length field 4 put this byte at the last letter of the next
  // chunk's name. The CRC covers the name, so it no longer matches.
  badCrc[40] ^= 0x55;
  EXPECT_TRUE(decoded(badCrc, bitmap).empty());
  // One row wider than the engine's limit, one exactly at it.
  PngSpec wide;
  wide.colourType = PNG_COLOR_TYPE_GRAY, wide.height = 1;
  wide.width = static_cast<int>(BitmapData::kMaxSide) + 1;
  wide.rows.assign(wide.width, 7);
  EXPECT_TRUE(decoded(writePng(wide), bitmap).empty());
  wide.width -= 1;
  // Keeps one byte per pixel; with a single row, writePng takes the stride from the whole length.
  wide.rows.pop_back();
  EXPECT_EQ(decoded(writePng(wide), bitmap).size(), static_cast<size_t>(wide.width) * 4);
}

// Channels start 60 apart, so swapped ones show. Values wrap at 256: x = 15, y = 4 in the first
// channel gives 240 + 16, stored as 0.
JpegSpec gradient(J_COLOR_SPACE space, int components, bool progressive) {
  JpegSpec spec;
  spec.space = space, spec.components = components, spec.progressive = progressive;
  for (int y = 0; y < spec.height; ++y)
    for (int x = 0; x < spec.width; ++x)
      for (int c = 0; c < components; ++c)
        spec.samples.push_back(static_cast<unsigned char>((x * 16 + y * 4 + c * 60) & 0xFF));
  return spec;
}

TEST(JpegDecode, ColourGrayAndProgressiveMatchTheLibrary) {
  for (auto [space, components, progressive] :
       {std::tuple{JCS_RGB, 3, false}, {JCS_RGB, 3, true}, {JCS_GRAYSCALE, 1, false},
        {JCS_GRAYSCALE, 1, true}}) {
    SCOPED_TRACE(std::to_string(components) + (progressive ? " progressive" : " baseline"));
    Bytes jpeg = writeJpeg(gradient(space, components, progressive));
    int width = 0, height = 0;
    Bytes reference = referenceJpegRgba(jpeg, width, height);
    BitmapData bitmap;
    // The match is exact, not within a tolerance. The colour files keep the encoder's default
    // chroma subsampling, so upsampling has to agree as well.
    EXPECT_EQ(decoded(jpeg, bitmap), reference);
    EXPECT_EQ(bitmap.m_nImageType, BitmapData::kJpeg);
    EXPECT_EQ(bitmap.m_nWidth, 16);
    if (components == 1) {
      for (size_t i = 0; i < reference.size(); i += 4) {
        // Looks at the reference alone; the equality above carries the result over to our decoder.
        ASSERT_TRUE(reference[i] == reference[i + 1] && reference[i] == reference[i + 2]);
      }
    }
  }
}

// The library marks a CMYK file as Adobe's, whose inks are stored inverted:
// full values are white, a zero cyan takes the red out.
TEST(JpegDecode, CmykIsReadAsBrowsersReadIt) {
  // The third pair shows black at work: with the other inks full, 128 of 255 scales white down to
  // 128.
  for (auto [inks, rgb] : {std::pair{std::array<int, 4>{255, 255, 255, 255}, std::array<int, 3>{255, 255, 255}},
                           std::pair{std::array<int, 4>{0, 255, 255, 255}, std::array<int, 3>{0, 255, 255}},
                           std::pair{std::array<int, 4>{255, 255, 255, 128}, std::array<int, 3>{128, 128, 128}}}) {
    JpegSpec spec = gradient(JCS_CMYK, 4, false);
    // One flat colour replaces the gradient, so JPEG loss stays within the tolerance of 3 used
    // below.
    for (size_t i = 0; i < spec.samples.size(); ++i) spec.samples[i] = static_cast<unsigned char>(inks[i % 4]);
    BitmapData bitmap;
    Bytes pixels = decoded(writeJpeg(spec), bitmap);
    ASSERT_EQ(pixels.size(), 16u * 16 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(pixels[i + c], rgb[c], 3) << i << " " << c;
      ASSERT_EQ(pixels[i + 3], 255);
    }
  }
}

// Two stray bytes before the scan are skipped, as the library and browsers do.
TEST(JpegDecode, StrayBytesBeforeAMarkerAreSkipped) {
  Bytes jpeg = writeJpeg(gradient(JCS_RGB, 3, false));
  Bytes stray = jpeg;
  // Looks for the start-of-scan marker, 0xFF 0xDA, from just after the two-byte start-of-image
  // marker.
  for (size_t at = 2; at + 1 < stray.size(); ++at)
    if (stray[at] == 0xFF && stray[at + 1] == 0xDA) {
      stray.insert(stray.begin() + static_cast<long>(at), {0x00, 0x00});
      // Needed because the insertion moves the marker two bytes on, where the loop would find it
      // again and insert once more.
      break;
    }
  // Fails if no marker was found, in which case the comparison below would be of two equal files.
  ASSERT_EQ(stray.size(), jpeg.size() + 2);
  BitmapData bitmap;
  Bytes expected = decoded(jpeg, bitmap);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(decoded(stray, bitmap), expected);
}

TEST(JpegDecode, DamagedAndUnknownDataFail) {
  BitmapData bitmap;
  Bytes jpeg = writeJpeg(gradient(JCS_RGB, 3, false));
  // The last cut loses only the tail. libjpeg by itself would warn and fill in the rest; here a
  // partial picture must count as a failure.
  for (size_t cut : {size_t{4}, size_t{100}, jpeg.size() - 40}) {
    SCOPED_TRACE(cut);
    EXPECT_TRUE(decoded(Bytes(jpeg.begin(), jpeg.begin() + cut), bitmap).empty());
    EXPECT_FALSE(bitmap.hasPixels());
  }
  // A bare JPEG opening with nothing after it, a format that isn't decoded, and no data at all.
  for (const Bytes& unknown : {Bytes{0xFF, 0xD8, 0xFF}, Bytes{'B', 'M', 0, 0, 0, 0}, Bytes{}}) {
    EXPECT_FALSE(decodeImageByMagic(unknown.data(), unknown.size(), bitmap));
    // The type has to be kNone after a failure, so it can't be read as the type of an earlier
    // picture.
    EXPECT_EQ(bitmap.m_nImageType, BitmapData::kNone);
  }
}

TEST(Encoders, RoundTripAndRefuseShortBuffers) {
  Bytes rgba;
  // Alpha takes each value from 0 to 255 once over one fixed colour, so a PNG path that multiplied
  // by alpha would change the low-alpha pixels.
  for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {90, 160, 30, static_cast<unsigned char>(i)});
  BitmapData bitmap;
  EXPECT_EQ(decoded(encodeRGBAToPNGMemory(rgba.data(), rgba.size(), 16, 16), bitmap), rgba);
  // JPEG drops alpha: every pixel comes back opaque and near its colour.
  Bytes back = decoded(encodeRGBAToJPEGMemory(rgba.data(), rgba.size(), 16, 16, 32), bitmap);
  // Must hold before the loop indexes both channels and alpha by the expected size.
  ASSERT_EQ(back.size(), rgba.size());
  for (size_t i = 0; i < back.size(); i += 4) {
    EXPECT_NEAR(back[i], 90, 3);
    EXPECT_NEAR(back[i + 1], 160, 3);
    EXPECT_EQ(back[i + 3], 255);
  }
  // One byte a pixel is gray, never read as RGB.
  Bytes gray(16 * 16, 77);
  back = decoded(encodeJPEGToMemory(16, 16, 8, gray.data(), gray.size(), 90), bitmap);
  ASSERT_EQ(back.size(), 16u * 16 * 4);
  EXPECT_NEAR(back[0], 77, 1);
  EXPECT_EQ(back[0], back[2]);
  // Each refusal gives an empty vector: a buffer one byte short at 32 and at 24 bits, a depth of
  // 16 although the buffer is large enough, and a width of zero.
  EXPECT_TRUE(encodeRGBAToPNGMemory(rgba.data(), rgba.size() - 1, 16, 16).empty());
  EXPECT_TRUE(encodeJPEGToMemory(16, 16, 24, rgba.data(), 16 * 16 * 3 - 1, 80).empty());
  EXPECT_TRUE(encodeJPEGToMemory(16, 16, 16, rgba.data(), rgba.size(), 80).empty());
  EXPECT_TRUE(encodeRGBAToPNGMemory(rgba.data(), rgba.size(), 0, 16).empty());
}

// A second setSize with equal width, height and depth changes just the type and keeps the pixel
// address. A refused size returns false and also drops the pixels held before.
TEST(BitmapData, SetSizeKeepsTheBlockForTheSameShape) {
  BitmapData bitmap;
  ASSERT_TRUE(bitmap.setSize(4, 2, 32, BitmapData::kPng));
  unsigned char* block = bitmap.pixels();
  ASSERT_TRUE(bitmap.setSize(4, 2, 32, BitmapData::kGif));
  EXPECT_EQ(bitmap.pixels(), block);
  EXPECT_EQ(bitmap.m_nImageType, BitmapData::kGif);
  EXPECT_FALSE(bitmap.setSize(70000, 1, 32, BitmapData::kNone));
  EXPECT_FALSE(bitmap.hasPixels());
}

} // namespace
} // namespace zelo::test
