/*
 * Turns PNG data in memory into a bitmap's RGBA block, and RGBA pixels into a byte vector, with
 * libpng calling back for input and output. Both directions create the library's structs, set a
 * jump target, install the callbacks and then run a helper that makes the long library calls. An
 * error raised in a callback or helper jumps back to that target, which destroys the structs and
 * reports failure. The file saver only writes out what the memory encoder returned.
 */
#include "JMPngCodec.h"

#include "JMFileUtil.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace zelo {

namespace {

struct PngMemorySource {
  const unsigned char* bytes;
  size_t size;
  size_t offset;
};

void pngReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngMemorySource*>(png_get_io_ptr(png));
  // The offset never passes the size, so the subtraction cannot wrap, while adding length to the
  // offset could. png_error does not return, so a short source is never copied from.
  if (length > source->size - source->offset) png_error(png, "pngReaderCallback failed");
  memcpy(data, source->bytes + source->offset, length);
  source->offset += length;
}

void pngSilentWarning(png_structp, png_const_charp) {}

struct PngSink {
  std::vector<unsigned char> out;
  const JMEncoderGrowth* grow;
};

void pngWriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  std::vector<unsigned char>& out = sink->out;
  size_t need = out.size() + length;
  if (need > out.capacity()) {
    // At least doubling keeps the copying low over many small writes: with 900 of 1000 bytes used,
    // 200 more need 1100 and reserve 2000. The grow callback is asked first and gets the whole new
    // capacity, not the increase; an empty one accepts any size.
    size_t capacity = std::max(need, 2 * out.capacity());
    if (*sink->grow && !(*sink->grow)(capacity)) png_error(png, "no room for the output");
    out.reserve(capacity);
  }
  out.insert(out.end(), data, data + length);
}

void pngNoFlush(png_structp) {}

// Header to RGBA transformations, then every row into out's block.
// No object with a destructor lives here: a library error jumps out.
void readImage(png_structp png, png_infop info, BitmapData& out, std::vector<png_bytep>& rows) {
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if (!BitmapData::sizeAllowed(width, height)) png_error(png, "image too large");
  if (depth > 8) png_set_strip_16(png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  // Only pixels still without alpha get the 0xFF byte; alpha from the file or from tRNS stays.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // png_read_image runs the passes itself, so the returned count is not needed.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below lie width * 4 bytes apart, 400 for a width of 100, so a longer row
  // would run into the next one.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
    png_error(png, "unexpected row length");
  if (!out.setSize(static_cast<int32_t>(width), static_cast<int32_t>(height), 32,
                   BitmapData::kPng))
    png_error(png, "out of memory");
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
}

// Kept out of the function holding the jump target, whose locals a library
// error would otherwise leave undefined.
void writeImage(png_structp png, png_infop info, const unsigned char* pixels, int32_t width,
                int32_t height) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  size_t stride = static_cast<size_t>(width) * 4;
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * stride));
  png_write_end(png, nullptr);
}

} // namespace

bool decodePNGFromMemory(BitmapData& out, const unsigned char* bytes, size_t length) {
  if (!bytes || length < 8) return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngSilentWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  PngMemorySource source{bytes, length, 0};
  // Owned here rather than in readImage, so its storage is freed on return even after a jump.
  std::vector<png_bytep> rows;
  // A null info takes the same cleanup path without setting the jump target.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    out.releasePixels();
    return false;
  }
  // Must precede readImage, so that libpng itself rejects a larger side while reading the header.
  png_set_user_limits(png, BitmapData::kMaxSide, BitmapData::kMaxSide);
  png_set_read_fn(png, &source, pngReadFromMemory);
  readImage(png, info, out, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::vector<unsigned char> encodeRGBAToPNGMemory(const unsigned char* pixels, size_t length,
                                                 int32_t width, int32_t height,
                                                 const JMEncoderGrowth& grow) {
  // Declared before the jump target, so the partial output is freed normally on failure.
  PngSink sink{{}, &grow};
  if (!pixels || !pixelRequestFits(length, width, height)) return {};
  // Read after the jump target only through memory, never a register.
  const unsigned char* const volatile rgba = pixels;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &sink, pngWriteToVector, pngNoFlush);
  writeImage(png, info, rgba, width, height);
  png_destroy_write_struct(&png, &info);
  // A member of a local is not moved implicitly; without std::move the whole output would be
  // copied.
  return std::move(sink.out);
}

bool saveRGBAAsPNGFile(const unsigned char* pixels, size_t length, int32_t width,
                       int32_t height, const std::string& path) {
  std::vector<unsigned char> png = encodeRGBAToPNGMemory(pixels, length, width, height);
  // An empty vector means encoding failed, and then no file is written.
  return !png.empty() && writeFileFromData(path.c_str(), png.data(), png.size());
}

} // namespace zelo
