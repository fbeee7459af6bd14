// The engine's GIF decoder against pictures of known indices, hostile
// streams, and the system's giflib on a larger picture.
#include <gtest/gtest.h>

#include <random>

#include "ImageFixtures.h"
#include "JMGifDecoder.h"
#include "JMImageDecode.h"

namespace zelo::test {
namespace {

// Four colours: black, red, green, blue.
const Bytes kTable = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

struct Result {
  int32_t frames = 0;
  int width = 0, height = 0;
  Bytes rgba;
};

Result decode(const Bytes& gif) {
  BitmapData bitmap;
  Result r;
  r.frames = decodeGIFFromMemory(bitmap, gif.data(), gif.size());
  r.width = bitmap.m_nWidth;
  r.height = bitmap.m_nHeight;
  if (bitmap.hasPixels()) r.rgba.assign(bitmap.pixels(), bitmap.pixels() + bitmap.byteLength());
  EXPECT_EQ(r.frames > 0, bitmap.hasPixels());
  return r;
}

Bytes pixel(int index, int alpha = 255) {
  return {kTable[index * 3], kTable[index * 3 + 1], kTable[index * 3 + 2],
          static_cast<unsigned char>(alpha)};
}

Bytes pixels(const Bytes& indices) {
  Bytes out;
  for (unsigned char i : indices) {
    Bytes p = pixel(i);
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

const Bytes kIndices = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 1, 1};  // 4 x 3

TEST(GifDecode, VersionsCommentsAndFrameCount) {
  Result r = decode(GifWriter(4, 3, kTable).image(0, 0, 4, 3, kIndices).finish());
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.rgba, pixels(kIndices));
  EXPECT_EQ(decode(GifWriter(4, 3, kTable, "87a").image(0, 0, 4, 3, kIndices).finish()).rgba,
            pixels(kIndices));
  EXPECT_EQ(decode(GifWriter(4, 3, kTable, "90a").image(0, 0, 4, 3, kIndices).finish()).frames, 0);
  r = decode(GifWriter(4, 3, kTable).comment("hello").image(0, 0, 4, 3, kIndices).finish());
  EXPECT_EQ(r.rgba, pixels(kIndices));
  Bytes unknownLabel = GifWriter(4, 3, kTable).raw({0x21, 0x02, 0}).image(0, 0, 4, 3, kIndices).finish();
  EXPECT_EQ(decode(unknownLabel).frames, 0);
  r = decode(GifWriter(4, 3, kTable)
                 .image(0, 0, 4, 3, kIndices)
                 .control(true, 1)
                 .image(0, 0, 2, 2, {3, 3, 3, 3})
                 .image(1, 1, 1, 1, {2})
                 .finish());
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.rgba, pixels(kIndices));  // only the first frame is shown
  EXPECT_EQ(decode(GifWriter(4, 3, kTable).finish()).frames, 0);
  EXPECT_EQ(decode(GifWriter(4, 3, {}).image(0, 0, 4, 3, kIndices).finish()).frames, 0);
}

TEST(GifDecode, PlacementTransparencyInterlaceAndTables) {
  // A 2x2 frame at (1, 1) of a 4x3 screen: transparent black around it.
  Result r = decode(GifWriter(4, 3, kTable).image(1, 1, 2, 2, {1, 2, 3, 1}).finish());
  Bytes expected(4 * 3 * 4, 0);
  auto put = [&](int x, int y, const Bytes& p) { std::copy(p.begin(), p.end(), expected.begin() + (y * 4 + x) * 4); };
  put(1, 1, pixel(1)), put(2, 1, pixel(2)), put(1, 2, pixel(3)), put(2, 2, pixel(1));
  EXPECT_EQ(r.rgba, expected);
  // The transparent index keeps its RGB with alpha 0.
  r = decode(GifWriter(4, 3, kTable).control(true, 2).image(0, 0, 4, 3, kIndices).finish());
  Bytes transparent = pixels(kIndices);
  for (size_t i = 0; i < kIndices.size(); ++i)
    if (kIndices[i] == 2) transparent[i * 4 + 3] = 0;
  EXPECT_EQ(r.rgba, transparent);
  // Interlaced rows are stored 0, 8, 16... 4, 12... 2, 6... 1, 3, 5...
  Bytes rows;
  for (int y = 0; y < 10; ++y) rows.push_back(static_cast<unsigned char>(y % 4));
  Bytes stored;
  for (int y : {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}) stored.push_back(rows[y]);
  r = decode(GifWriter(1, 10, kTable).image(0, 0, 1, 10, stored, 2, {}, true).finish());
  EXPECT_EQ(r.rgba, pixels(rows));
  // A local table wins over the global one.
  Bytes local = {9, 9, 9, 8, 8, 8};
  r = decode(GifWriter(1, 1, kTable).image(0, 0, 1, 1, {1}, 2, local).finish());
  EXPECT_EQ(r.rgba, (Bytes{8, 8, 8, 255}));
  // An index beyond the declared table is opaque black, never read past it.
  r = decode(GifWriter(2, 1, {5, 5, 5, 6, 6, 6}).image(0, 0, 2, 1, {1, 3}).finish());
  EXPECT_EQ(r.rgba, (Bytes{6, 6, 6, 255, 0, 0, 0, 255}));
  // A frame reaching beyond the screen is clipped.
  r = decode(GifWriter(2, 2, kTable).image(1, 1, 3, 3, Bytes(9, 2)).finish());
  EXPECT_EQ(r.rgba, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 255}));
}

// Hand-made code streams for a 2x2 frame with minimum code size 2
// (clear 4, end 5, first codes 3 bits wide).
Bytes frameOfCodes(const std::vector<std::pair<int, int>>& codes, int minimum = 2, int side = 2) {
  GifWriter gif(side, side, kTable);
  gif.raw({0x2C, 0, 0, 0, 0, static_cast<unsigned char>(side), 0, static_cast<unsigned char>(side), 0, 0,
           static_cast<unsigned char>(minimum)});
  gif.raw(GifWriter::subBlocks(GifWriter::packCodes(codes)));
  return gif.finish();
}

TEST(GifDecode, CodeStreamRules) {
  EXPECT_EQ(decode(frameOfCodes({{5, 3}})).frames, 0);                       // end first
  EXPECT_EQ(decode(frameOfCodes({{6, 3}})).frames, 0);                       // above clear
  Result r = decode(frameOfCodes({{4, 3}, {1, 3}, {6, 3}, {5, 3}}));          // clear, 1, KwKwK
  EXPECT_EQ(Bytes(r.rgba.begin(), r.rgba.begin() + 12), pixels({1, 1, 1}));
  EXPECT_EQ(r.rgba[15], 0);  // the LZW data stopped one pixel short: transparent
  EXPECT_EQ(decode(frameOfCodes({{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 4}, {1, 4}})).frames, 0);  // overrun
  EXPECT_EQ(decode(frameOfCodes({{4, 13}, {1, 13}}, 12)).frames, 0);         // code size above 11
  // Coding on at a full table without a clear code does not decode.
  std::vector<std::pair<int, int>> codes = {{4, 3}};
  int size = 3, next = 6;
  for (int i = 0; i < 4100; ++i) {
    codes.push_back({i % 4, size});
    if (i > 0 && next < 4096 && ++next >= (1 << size) && size < 12) ++size;
  }
  EXPECT_EQ(decode(frameOfCodes(codes, 2, 100)).frames, 0);
  // No LZW data at all still shows a (transparent) frame.
  r = decode(frameOfCodes({}));
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.rgba, Bytes(16, 0));
}

TEST(GifDecode, DamagedFramesAndTruncation) {
  Bytes one = GifWriter(4, 3, kTable).image(0, 0, 4, 3, kIndices).bytes();
  // A damaged second frame fails the whole picture.
  Bytes two = GifWriter(4, 3, kTable).image(0, 0, 4, 3, kIndices).raw({0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2})
                  .raw(GifWriter::subBlocks(GifWriter::packCodes({{5, 3}}))).finish();
  EXPECT_EQ(decode(two).frames, 0);
  // Junk sub-blocks after a frame's end code are skipped to its terminator.
  Bytes data = GifWriter::lzw(kIndices, 2);
  Bytes junk = GifWriter::subBlocks(data);
  junk.pop_back();
  junk.insert(junk.end(), {3, 0x2C, 0x21, 0x3B, 0});
  Bytes withJunk = GifWriter(4, 3, kTable).raw({0x2C, 0, 0, 0, 0, 4, 0, 3, 0, 0, 2}).raw(junk)
                       .image(0, 0, 1, 1, {2}).finish();
  Result r = decode(withJunk);
  EXPECT_EQ(r.frames, 2);
  EXPECT_EQ(r.rgba, pixels(kIndices));
  // Every cut of the stream decodes or fails cleanly; cuts inside the
  // first frame's data leave its tail transparent.
  Bytes big = GifWriter(4, 3, kTable).image(0, 0, 4, 3, kIndices).image(0, 0, 4, 3, kIndices).finish();
  for (size_t cut = 0; cut <= big.size(); ++cut) decode(Bytes(big.begin(), big.begin() + cut));
  r = decode(Bytes(one.begin(), one.end() - 2));
  EXPECT_EQ(r.frames, 1);
  // Screens and frames beyond the size limit fail before allocating.
  EXPECT_EQ(decode(GifWriter(20000, 1, kTable).image(0, 0, 1, 1, {1}).finish()).frames, 0);
  EXPECT_EQ(decode(GifWriter(1, 1, kTable).image(0, 0, 20000, 1, {1}).finish()).frames, 0);
}

TEST(GifDecode, RandomBytesNeverReadOutOfBounds) {
  std::mt19937 random(7);
  Bytes base = GifWriter(8, 8, kTable).control(true, 0).image(0, 0, 8, 8, Bytes(64, 1)).finish();
  for (int i = 0; i < 3000; ++i) {
    Bytes mutated = base;
    for (int k = 0; k < 3; ++k) mutated[6 + random() % (mutated.size() - 6)] = random() & 0xFF;
    decode(mutated);
  }
}

TEST(GifDecode, MatchesGiflibOnALargerPicture) {
  std::mt19937 random(11);
  Bytes table;
  for (int i = 0; i < 256 * 3; ++i) table.push_back(static_cast<unsigned char>(random()));
  const int width = 97, height = 61;
  Bytes indices;
  for (int i = 0; i < width * height; ++i)
    indices.push_back(static_cast<unsigned char>(random() % 7 == 0 ? random() : (i / 13) % 256));
  Bytes gif = GifWriter(width, height, table).image(0, 0, width, height, indices, 8).finish();
  std::pair<const Bytes*, size_t> source{&gif, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&source, giflibReadFromVector, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  const SavedImage& image = file->SavedImages[0];
  Bytes expected;
  for (int i = 0; i < width * height; ++i) {
    const GifColorType& c = file->SColorMap->Colors[image.RasterBits[i]];
    expected.insert(expected.end(), {c.Red, c.Green, c.Blue, 255});
  }
  DGifCloseFile(file, &error);
  EXPECT_EQ(decode(gif).rgba, expected);
}

} // namespace
} // namespace zelo::test
