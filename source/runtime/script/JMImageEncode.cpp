#include "JMImageEncode.h"

#include "JMFileUtil.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace zelo {

namespace {

constexpr int kJpegQuality = 80;

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flushPng(png_structp) {}

struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
  longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Writes one RGB row from 24- or 32-bit pixels.
void packRow(const uint8_t* in, int width, int bytesPerPixel, std::vector<uint8_t>& row) {
  for (int x = 0; x < width; ++x) {
    memcpy(&row[x * 3], in + static_cast<size_t>(x) * bytesPerPixel, 3);
  }
}

} // namespace

bool pixelRequestFits(size_t length, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
  return need <= length;
}

std::vector<uint8_t> encodeRGBAToPNGMemory(const uint8_t* pixels, int width, int height) {
  std::vector<uint8_t> out;
  if (!pixels || width <= 0 || height <= 0) return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, appendPng, flushPng);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(pixels + y * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> encodeRGBAToJPEGMemory(const uint8_t* pixels, int width, int height,
                                            int bitsPerPixel) {
  if (!pixels || width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32))
    return {};
  int bytesPerPixel = bitsPerPixel / 8;
  jpeg_compress_struct info {};
  JpegError error {};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = onJpegError;
  unsigned char* block = nullptr;
  unsigned long size = 0;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    free(block);
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &block, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  size_t stride = static_cast<size_t>(width) * bytesPerPixel;
  while (info.next_scanline < info.image_height) {
    packRow(pixels + info.next_scanline * stride, width, bytesPerPixel, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> out(block, block + size);
  jpeg_destroy_compress(&info);
  free(block);
  return out;
}

bool saveRGBAAsPNGFile(const uint8_t* pixels, int width, int height, const std::string& path) {
  std::vector<uint8_t> png = encodeRGBAToPNGMemory(pixels, width, height);
  return !png.empty() && writeFileFromData(path.c_str(), png.data(), png.size());
}

bool saveRGBAAsJPEGFile(const uint8_t* pixels, int width, int height, const std::string& path) {
  std::vector<uint8_t> jpeg = encodeRGBAToJPEGMemory(pixels, width, height, 32);
  return !jpeg.empty() && writeFileFromData(path.c_str(), jpeg.data(), jpeg.size());
}

} // namespace zelo
