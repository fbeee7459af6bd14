// Pixels to data URLs and files: decoded again with libpng and compared
// pixel for pixel; refused requests; the row flip.
#include "EngineFixture.h"
#include "JMBase64.h"

#include <png.h>

using zelo::test::Engine;

namespace {

// 3x2 RGBA, every byte different.
const char* kPixels = "var px = new Uint8Array(24); for (var i = 0; i < 24; i++) px[i] = i * 10 + 1;\n";

// Returns an empty vector when the prefix, the Base64 text or the PNG data is bad, so a broken URL
// shows up as a pixel mismatch. The width and height are written only on success.
std::vector<uint8_t> decodePng(const std::string& dataUrl, int* width, int* height) {
  const std::string prefix = "data:image/png;base64,";
  if (dataUrl.rfind(prefix, 0) != 0) return {};
  std::string b64 = dataUrl.substr(prefix.size());
  size_t length = 0;
  auto bytes = zelo::base64Decode(b64.c_str(), b64.size(), &length);
  if (!bytes) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.get(), length)) return {};
  // The format is set after the header has been read, because that read fills in the image's own
  // format. Asking for RGBA makes libpng convert to 4 bytes per pixel, so a 3x2 image needs 3 * 2
  // * 4 = 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top row first, the same layout as the script's
  // buffer.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return pixels;
}

// The same bytes the script puts in px: 1, 11, 21 up to 23 * 10 + 1 = 231, which still fits a
// byte.
std::vector<uint8_t> expectedPixels(bool flipped) {
  std::vector<uint8_t> px(24);
  for (int i = 0; i < 24; ++i) px[i] = static_cast<uint8_t>(i * 10 + 1);
  // A row is 3 pixels * 4 bytes = 12 bytes, so with two rows a vertical flip just swaps the
  // halves.
  if (flipped) std::swap_ranges(px.begin(), px.begin() + 12, px.begin() + 12);
  return px;
}

// The flip happens in the script's own array. FLIP1 therefore leaves px upside down, FLIP2 turns
// it back, and RESTORED checks every byte from the script side. The first call passes the
// ArrayBuffer, the others the typed array.
TEST(DataUrl, PngRoundTripAndFlipTwiceRestores) {
  std::string game = std::string(kPixels) +
      "alert('PNG ' + morixToBase64('image/png', 0, px.buffer, 3, 2));\n"
      "alert('FLIP1 ' + morixToBase64FlipY('image/png', 0, px, 3, 2));\n"
      "alert('FLIP2 ' + morixToBase64FlipY('image/png', 0, px, 3, 2));\n"
      "var same = true; for (var i = 0; i < 24; i++) same = same && px[i] === i * 10 + 1;\n"
      "alert('RESTORED ' + same);\n";
  Engine engine(2, {{"main.js", game}});
  // RESTORED is the last alert of the script, so once it is there the earlier ones can be indexed
  // with [0].
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("RESTORED "); }));
  int w = 0, h = 0;
  EXPECT_EQ(decodePng(engine.alertsWith("PNG ")[0], &w, &h), expectedPixels(false));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Each flip encodes the rows flipped relative to the buffer it found.
  EXPECT_EQ(decodePng(engine.alertsWith("FLIP1 ")[0], &w, &h), expectedPixels(true));
  EXPECT_EQ(decodePng(engine.alertsWith("FLIP2 ")[0], &w, &h), expectedPixels(false));
  EXPECT_EQ(engine.alertsWith("RESTORED ")[0], "true");
}

// R1 is one byte short: 4 * 4 * 4 = 64 against 63. R3 has two negative sides whose product, 6, is
// positive, so checking the product alone would let it through. R5 needs 65536 * 65536 * 4 bytes,
// which wraps to 0 in 32 bits.
TEST(DataUrl, RefusedRequestsAndTypes) {
  std::string game = std::string(kPixels) + R"JS(
var small = new Uint8Array(63);
alert('R1 ' + morixToBase64('image/png', 0, small, 4, 4));
alert('R2 ' + morixToBase64('image/png', 0, px, 0, 2));
alert('R3 ' + morixToBase64('image/png', 0, px, -3, -2));
alert('R4 ' + morixToBase64('image/png', 0, 'text', 3, 2));
alert('R5 ' + morixToBase64('image/png', 0, px, 65536, 65536));
alert('T1 ' + morixToBase64('IMAGE/JPEG', 0, px, 3, 2).substring(0, 22));
alert('T2 ' + morixToBase64('image/jpeg', 0, px, 3, 2).substring(0, 23));
alert('MD5 ' + calcmd5(new Uint8Array([97, 98, 99])) + ' [' + calcmd5('abc') + ']');
alert('PNGBUF ' + (morix.convertBitmapToPng(px, 3, 2) instanceof ArrayBuffer) + ' ' +
      morix.convertBitmapToPng(px, 4, 4));
alert('STR ' + new Uint8Array(morix.strTobufer('abc')).length + ' ' +
      new Uint8Array(morix.strTobufer('abcd')).length);
)JS";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("STR "); }));
  for (const char* refused : {"R1 ", "R2 ", "R3 ", "R4 ", "R5 "})
    EXPECT_EQ(engine.alertsWith(refused)[0], "data:") << refused;
  // The type is matched case-sensitively: IMAGE/JPEG falls back to PNG. The script cuts at 22 and
  // 23 characters, exactly the lengths of the two prefixes.
  EXPECT_EQ(engine.alertsWith("T1 ")[0], "data:image/png;base64,");
  EXPECT_EQ(engine.alertsWith("T2 ")[0], "data:image/jpeg;base64,");
  // The bytes 97, 98, 99 are hashed, while the string 'abc' yields an empty result.
  EXPECT_EQ(engine.alertsWith("MD5 ")[0], "900150983cd24fb0d6963f7d28e17f72 []");
  // The null comes from asking for 4x4 pixels, 64 bytes, out of a 24-byte array.
  EXPECT_EQ(engine.alertsWith("PNGBUF ")[0], "true null");
  // Three characters give 4 bytes and four give 8, which fits room for one extra byte rounded up
  // to a multiple of four.
  EXPECT_EQ(engine.alertsWith("STR ")[0], "4 8");
}

TEST(DataUrl, SaveAsPngWritesWhatTheEncoderMade) {
  std::string game = std::string(kPixels) +
                     // The storage folder the engine makes below the cache root.
                     "var out = morix.getCachePath() + '/../localstorage/';"
                     "alert('SAVED ' + morix.saveAsPng(px, 3, 2, out + 'a.png') + ' ' +"
                     " morix.saveAsPng(px, 3, 2, out + 'no/such/dir/b.png') + ' ' +"
                     " morix.saveAsJpeg(px, 3, 2, out + 'a.jpg'));"
                     "alert('OUT ' + out);";
  Engine engine(2, {{"main.js", game}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("OUT "); }));
  EXPECT_EQ(engine.alertsWith("SAVED ")[0], "true false true");
  // The path still holds the '/../' step from the script; it is folded textually before the file
  // is looked up.
  auto png = std::filesystem::path(engine.alertsWith("OUT ")[0] + "a.png").lexically_normal();
  // A PNG signature alone takes 8 bytes, so the file must hold more than that.
  EXPECT_TRUE(std::filesystem::file_size(png) > 8);
}

// The two readers refuse a path that climbs out differently: readTextAsset gives an empty string,
// readFileFromAsset gives null. The encoding name is matched exactly, so 'UTF8' returns raw bytes
// instead of text.
TEST(Assets, ReadsStayInsideTheBundle) {
  const char* game = R"JS(
alert('A1 ' + (readTextAsset('scripts/apploader.js').length > 0));
alert('A2 [' + readTextAsset('../../../../etc/hostname') + ']');
alert('A3 ' + morix.readFileFromAsset('scripts/../../x', 'utf8'));
alert('A4 ' + (morix.readFileFromAsset('config.ini', 'UTF8') instanceof ArrayBuffer));
alert('A5 ' + morix.readFileFromAsset('nul.txt', 'utf8'));
)JS";
  // The explicit length 5 keeps the bytes after the NUL in the file; the text read back still ends
  // at it, giving "ab".
  Engine engine(2, {{"main.js", game}}, "main.js", {{"nul.txt", std::string("ab\0cd", 5)}});
  ASSERT_TRUE(engine.runUntil([&] { return engine.hasAlert("A5 "); }));
  EXPECT_EQ(engine.alertsWith("A1 ")[0], "true");
  EXPECT_EQ(engine.alertsWith("A2 ")[0], "[]");
  EXPECT_EQ(engine.alertsWith("A3 ")[0], "null");
  EXPECT_EQ(engine.alertsWith("A4 ")[0], "true");
  EXPECT_EQ(engine.alertsWith("A5 ")[0], "ab");
}

} // namespace
