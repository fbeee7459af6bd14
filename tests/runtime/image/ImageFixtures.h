/*
 * Builds encoded pictures in memory from short descriptions, so the tests need no image files.
 * writePng and writeJpeg each turn a spec into a finished file, and the caller must supply samples
 * that fit the stated size, as nothing checks them. GifWriter appends blocks to one buffer in call
 * order; its image method runs indices through lzw, packCodes and subBlocks, and tests use the
 * same static steps with raw to build damaged streams. The two remaining helpers serve the reading
 * side, giving expected pixels from the system libraries.
 */
#pragma once
// Small pictures made in the test: PNG and JPEG through the system
// libraries with the layouts a decoder must handle, GIF through a plain
// LZW encoder of our own.
#include <gif_lib.h>
#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zelo::test {

using Bytes = std::vector<unsigned char>;

// The length of rows must be a multiple of height, because writePng derives the row stride from
// it. The default 4 x 3 RGBA picture takes 48 bytes.
struct PngSpec {
  int width = 4, height = 3;
  int colourType = PNG_COLOR_TYPE_RGBA;
  int depth = 8;
  bool interlaced = false;
  // Samples row by row, depth-sized (16-bit samples big-endian), packed as
  // libpng expects for depths below 8 when packSubByte.
  Bytes rows;
  std::vector<png_color> palette;
  Bytes trnsAlpha;                 // palette tRNS
  png_color_16 trnsColour{};       // gray / RGB tRNS
  // A separate flag, since an all-zero colour is itself a valid transparent colour.
  bool hasTrnsColour = false;
};

// libpng hands over the file in pieces; the io pointer is the output vector that writePng
// registered.
inline void pngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Gives an empty vector when libpng reports an error.
inline Bytes writePng(const PngSpec& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so it must be set before the calls that
  // can fail.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, pngAppend, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.depth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.trnsAlpha.empty())
    png_set_tRNS(png, info, spec.trnsAlpha.data(), static_cast<int>(spec.trnsAlpha.size()), nullptr);
  if (spec.hasTrnsColour) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&spec.trnsColour));
  png_write_info(png, info);
  // Taking the stride from the data works for every depth: a 2 x 2 RGBA picture gives 16 / 2 = 8,
  // and three packed 4-bit pixels in one row give 2.
  size_t stride = spec.rows.size() / spec.height;
  std::vector<png_bytep> rows(spec.height);
  for (int y = 0; y < spec.height; ++y) rows[y] = const_cast<png_bytep>(&spec.rows[y * stride]);
  // Makes the Adam7 passes itself, so rows are full picture rows for interlaced files too.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The samples are interleaved and must number width * height * components, 768 bytes for the
// defaults.
struct JpegSpec {
  int width = 16, height = 16;
  J_COLOR_SPACE space = JCS_RGB;
  int components = 3;
  bool progressive = false;
  // Every component at full resolution (no chroma subsampling).
  bool fullChroma = false;
  Bytes samples;
};

inline Bytes writeJpeg(const JpegSpec& spec) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The standard handler ends the process on a fatal error, so this function has no failure
  // result.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* block = nullptr;
  unsigned long size = 0;
  // The library allocates the block and may replace it as it grows; pointer and size are final
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &block, &size);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.components;
  info.in_color_space = spec.space;
  // Reads in_color_space and sets up the components, so it must follow the lines above and precede
  // the sampling and progression changes, which it would overwrite.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  for (int c = 0; spec.fullChroma && c < info.num_components; ++c)
    info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (spec.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&spec.samples[info.next_scanline * spec.width * spec.components]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied out first, because the block is the caller's to free and jpeg_destroy_compress leaves
  // it alone.
  Bytes out(block, block + size);
  free(block);
  return out;
}

// The library's own RGB decode, as the reference for ours.
inline Bytes referenceJpegRgba(const Bytes& jpeg, int& width, int& height) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // Must come after the header is read, which sets a default. Gray files are widened to three
  // equal channels; CMYK files can't be used here, as libjpeg has no conversion from CMYK to RGB.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  Bytes rgb(width * 3), out;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data();
    jpeg_read_scanlines(&info, &row, 1);
    for (int x = 0; x < width; ++x) out.insert(out.end(), {rgb[x * 3], rgb[x * 3 + 1], rgb[x * 3 + 2], 255});
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

// giflib's input function over a (bytes, read position) pair.
inline int giflibReadFromVector(GifFileType* file, GifByteType* out, int length) {
  auto* source = static_cast<std::pair<const Bytes*, size_t>*>(file->UserData);
  // Near the end of the data fewer bytes than asked for are returned, then 0, which giflib takes
  // as a failed read.
  int n = static_cast<int>(std::min<size_t>(length, source->first->size() - source->second));
  memcpy(out, source->first->data() + source->second, n);
  source->second += n;
  return n;
}

// A GIF written block by block.
class GifWriter {
public:
  GifWriter(int width, int height, const Bytes& globalTable, const char* version = "89a") {
    put("GIF");
    put(version);
    u16(width);
    u16(height);
    // The high bit announces a table and the low bits give its size: four colours make 0x81.
    // Without a table the byte is 0.
    m_out.push_back(globalTable.empty() ? 0 : 0x80 | tableBits(globalTable.size() / 3));
    m_out.push_back(0);
    m_out.push_back(0);
    m_out.insert(m_out.end(), globalTable.begin(), globalTable.end());
  }
  // Applies to the image that follows, so call it just before image.
  GifWriter& control(bool transparent, int index) {
    m_out.insert(m_out.end(), {0x21, 0xF9, 4, static_cast<unsigned char>(transparent ? 1 : 0), 0, 0,
                               static_cast<unsigned char>(index), 0});
    return *this;
  }
  // The text goes into one sub-block with a one-byte length, so it must stay within 255 bytes and
  // hold no zero byte.
  GifWriter& comment(const std::string& text) {
    m_out.insert(m_out.end(), {0x21, 0xFE, static_cast<unsigned char>(text.size())});
    put(text.c_str());
    m_out.push_back(0);
    return *this;
  }
  // indices are stored row by row in the order given (already interlaced
  // when interlaced is set).
  GifWriter& image(int left, int top, int width, int height, const Bytes& indices,
                   int minimumCodeSize = 2, const Bytes& localTable = {}, bool interlaced = false) {
    m_out.push_back(0x2C);
    u16(left);
    u16(top);
    u16(width);
    u16(height);
    m_out.push_back((localTable.empty() ? 0 : 0x80 | tableBits(localTable.size() / 3)) |
                    (interlaced ? 0x40 : 0));
    m_out.insert(m_out.end(), localTable.begin(), localTable.end());
    m_out.push_back(static_cast<unsigned char>(minimumCodeSize));
    raw(subBlocks(lzw(indices, minimumCodeSize)));
    return *this;
  }
  // Appends bytes unchecked, which is how tests put malformed blocks into a stream.
  GifWriter& raw(const Bytes& bytes) {
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // Adds the trailer to the stored buffer, so call it once, last; bytes gives the stream without
  // it.
  Bytes finish() {
    m_out.push_back(0x3B);
    return m_out;
  }
  Bytes bytes() const { return m_out; }

  // Codes packed least significant bit first, each at its own size.
  static Bytes packCodes(const std::vector<std::pair<int, int>>& codes) {
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    for (auto [code, size] : codes) {
      // At 3 bits each, the codes 4, 1, 6, 5 become 0x8C 0x0B. At most 7 bits wait between codes,
      // so the buffer has ample room.
      buffer |= static_cast<uint32_t>(code) << bits;
      bits += size;
      while (bits >= 8) {
        out.push_back(buffer & 0xFF);
        buffer >>= 8;
        bits -= 8;
      }
    }
    if (bits > 0) out.push_back(buffer & 0xFF);
    return out;
  }
  // Splits data into runs of up to 255 bytes, each after its length, with a zero at the end: 300
  // bytes become runs of 255 and 45. Empty data gives just the zero.
  static Bytes subBlocks(const Bytes& data) {
    Bytes out;
    for (size_t i = 0; i < data.size(); i += 255) {
      size_t n = std::min<size_t>(255, data.size() - i);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), data.begin() + i, data.begin() + i + n);
    }
    out.push_back(0);
    return out;
  }
  // A real LZW encoder: clear first, a clear whenever the table is full,
  // the end code last.
  static Bytes lzw(const Bytes& indices, int m) {
    // For m = 2, clear is 4, end is 5, the first free code is 6 and codes start 3 bits wide.
    // Indices must be below clear.
    const int clear = 1 << m, end = clear + 1;
    std::vector<std::pair<int, int>> codes;
    std::map<std::pair<int, int>, int> table;
    int size = m + 1, next = clear + 2;
    codes.push_back({clear, size});
    int prefix = -1;
    for (unsigned char k : indices) {
      if (prefix < 0) {
        prefix = k;
        continue;
      }
      auto it = table.find({prefix, k});
      if (it != table.end()) {
        prefix = it->second;
        continue;
      }
      codes.push_back({prefix, size});
      if (next < 4096) {
        table[{prefix, k}] = next++;
        // The encoder's table runs one entry ahead of a decoder's, so the width grows only once
        // next has passed the limit: code 8 is assigned first, then codes become 4 bits wide.
        if (next > (1 << size) && size < 12) ++size;
      } else {
        // The clear code still goes out at the old width; only then are the table and width reset.
        // The current index lives on as the new prefix.
        codes.push_back({clear, size});
        table.clear();
        size = m + 1;
        next = clear + 2;
      }
      prefix = k;
    }
    if (prefix >= 0) codes.push_back({prefix, size});
    codes.push_back({end, size});
    return packCodes(codes);
  }

private:
  // The smallest field whose 2 << bits covers the entries: 2 give 0, 4 give 1, 256 give 7. Tables
  // aren't padded, so their entry count must be a power of two.
  static unsigned char tableBits(size_t entries) {
    unsigned char bits = 0;
    while ((2u << bits) < entries) ++bits;
    return bits;
  }
  void put(const char* text) {
    while (*text) m_out.push_back(static_cast<unsigned char>(*text++));
  }
  // Low byte first, as GIF stores it: 300 becomes 0x2C 0x01.
  void u16(int v) {
    m_out.push_back(v & 0xFF);
    m_out.push_back((v >> 8) & 0xFF);
  }
  Bytes m_out;
};

} // namespace zelo::test
