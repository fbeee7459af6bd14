// Decoding against the libraries called directly with the same output:
// 2048 x 2048 JPEG and PNG to RGBA, and a 100-frame 512 x 512 GIF against
// giflib's slurp plus the composition of its first frame. Each case fails
// unless it left the library's pixels.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchWorkCheck.h"
#include "ImageFixtures.h"
#include "JMImageDecode.h"
#include "JMJpegCodec.h"
#include "JMPngCodec.h"

namespace zelo::bench {
namespace {

using test::Bytes;
constexpr int kSide = 2048;

Bytes picture(int width, int height) {
  Bytes rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      // Red and green wrap every 256 pixels and blue mixes the low six bits of both coordinates,
      // so x = 300, y = 5 gives 44, 5, 41, 255. Alpha stays opaque because JPEG stores none and
      // the library decoder fills in 255.
      p[0] = static_cast<unsigned char>(x), p[1] = static_cast<unsigned char>(y);
      p[2] = static_cast<unsigned char>((x ^ y) & 0x3F), p[3] = 255;
    }
  return rgba;
}

const Bytes& jpegFile() {
  // Encoded on the first call and kept for the whole process. The benchmarks fetch the file as an
  // argument, before their timed loop starts, so encoding is not measured.
  static Bytes data = [] {
    Bytes rgba = picture(kSide, kSide);
    return encodeJPEGToMemory(kSide, kSide, 32, rgba.data(), rgba.size(), 85);
  }();
  return data;
}

const Bytes& pngFile() {
  static Bytes data = [] {
    Bytes rgba = picture(kSide, kSide);
    return encodeRGBAToPNGMemory(rgba.data(), rgba.size(), kSide, kSide);
  }();
  return data;
}

int writeToVector(GifFileType* file, const GifByteType* data, int length) {
  // UserData is the &out given to EGifOpen. Returning the full length tells giflib that the write
  // succeeded.
  auto* out = static_cast<Bytes*>(file->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

const Bytes& gifFile() {
  static Bytes data = [] {
    constexpr int side = 512;
    Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, writeToVector, &error);
    GifColorType colours[256];
    // Each index has its own colour, so a wrong index shows up as a wrong pixel.
    for (int i = 0; i < 256; ++i) colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), 40};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(file, side, side, 8, 0, map);
    std::vector<GifPixelType> row(side);
    for (int frame = 0; frame < 100; ++frame) {
      // The null map leaves the frame without a palette of its own, so decoders must use the
      // screen's.
      EGifPutImageDesc(file, 0, 0, side, side, false, nullptr);
      for (int y = 0; y < side; ++y) {
        // Squares of 8 x 8 pixels whose index moves up by one each frame: x = 20, y = 9 in frame 3
        // gives 2 + 1 + 3 = 6. The highest index is 63 + 63 + 99 = 225, within the 256 colours.
        for (int x = 0; x < side; ++x) row[x] = static_cast<GifPixelType>((x / 8 + y / 8 + frame) & 0xFF);
        EGifPutLine(file, row.data(), side);
      }
    }
    // Closing writes the GIF trailer into out, so it must come before the return. giflib keeps its
    // own copy of the palette, which is why map is freed separately.
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
  }();
  return data;
}

// Decoded RGBA in a block left uncleared, as a native engine would take it.
struct Pixels {
  std::unique_ptr<unsigned char[]> data;
  size_t size = 0;
};

Pixels uninitialised(size_t size) { return {std::unique_ptr<unsigned char[]>(new unsigned char[size]), size}; }

Pixels jpegLibraryDecode(const Bytes& file) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  // The error manager must be in place before jpeg_create_decompress, which already reports
  // through it.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), file.size());
  jpeg_read_header(&info, TRUE);
  // Set after the header is read, which fills in default output settings, and before the start,
  // which fixes them. This libjpeg-turbo format writes four bytes per pixel with alpha at 255.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  Pixels out = uninitialised(static_cast<size_t>(info.output_width) * info.output_height * 4);
  // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out afresh on each
  // pass.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data.get() + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

Pixels pngLibraryDecode(const Bytes& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, file.data(), file.size());
  // Must be set before PNG_IMAGE_SIZE, which derives the size from it: 2048 x 2048 x 4 = 16777216
  // bytes. The finishing call then converts to this format; its row stride of 0 means tightly
  // packed rows.
  image.format = PNG_FORMAT_RGBA;
  Pixels out = uninitialised(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, out.data.get(), 0, nullptr);
  return out;
}

Pixels gifLibraryDecode(const Bytes& file) {
  std::pair<const Bytes*, size_t> source{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, test::giflibReadFromVector, &error);
  // Decodes all the frames of the file, although only the first is composed below.
  DGifSlurp(gif);
  const SavedImage& first = gif->SavedImages[0];
  // A frame's own palette takes precedence over the screen's.
  const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
  size_t count = static_cast<size_t>(gif->SWidth) * gif->SHeight;
  Pixels out{std::unique_ptr<unsigned char[]>(new unsigned char[count * 4]()), count * 4};
  unsigned char* canvas = out.data.get();
  for (size_t i = 0; i < count; ++i) {
    // Raster and canvas share one index because gifFile's frames start at 0, 0 and cover the whole
    // screen. A smaller first frame would have to be placed by its own offset and width.
    const GifColorType& c = map->Colors[first.RasterBits[i]];
    canvas[i * 4] = c.Red, canvas[i * 4 + 1] = c.Green, canvas[i * 4 + 2] = c.Blue, canvas[i * 4 + 3] = 255;
  }
  DGifCloseFile(gif, &error);
  return out;
}

using LibraryDecode = Pixels (*)(const Bytes&);

// Both sides must leave the same RGBA pixels: the library's, decoded once
// outside the timed loop.
void checkPixels(benchmark::State& state, const Bytes& file, LibraryDecode decode, const unsigned char* pixels,
                 size_t size) {
  Pixels expected = decode(file);
  bench::checkBenchOutput(state, "RGBA pixels", pixels, pixels ? size : 0, expected.data.get(), expected.size);
}

void decodeThroughEngine(benchmark::State& state, const Bytes& file, LibraryDecode baseline) {
  BitmapData bitmap;
  for (auto _ : state) {
    bitmap = BitmapData();
    benchmark::DoNotOptimize(decodeImageByMagic(file.data(), file.size(), bitmap));
  }
  checkPixels(state, file, baseline, bitmap.pixels(), bitmap.byteLength());
}

void decodeThroughLibrary(benchmark::State& state, const Bytes& file, LibraryDecode decode) {
  Pixels out;
  for (auto _ : state) {
    // Frees the previous pixels first; otherwise the old block would stay alive while decode
    // allocates the new one.
    out = Pixels();
    out = decode(file);
    benchmark::DoNotOptimize(out.data.get());
  }
  checkPixels(state, file, decode, out.data.get(), out.size);
}

// Both cases of a format get the same file and the same library function, which one side times and
// the other only uses for its expected pixels.
void BM_JpegDecodeEngine(benchmark::State& state) { decodeThroughEngine(state, jpegFile(), jpegLibraryDecode); }
void BM_JpegDecodeLibrary(benchmark::State& state) { decodeThroughLibrary(state, jpegFile(), jpegLibraryDecode); }
void BM_PngDecodeEngine(benchmark::State& state) { decodeThroughEngine(state, pngFile(), pngLibraryDecode); }
void BM_PngDecodeLibrary(benchmark::State& state) { decodeThroughLibrary(state, pngFile(), pngLibraryDecode); }
void BM_GifDecodeEngine(benchmark::State& state) { decodeThroughEngine(state, gifFile(), gifLibraryDecode); }
void BM_GifDecodeGiflib(benchmark::State& state) { decodeThroughLibrary(state, gifFile(), gifLibraryDecode); }

BENCHMARK(BM_JpegDecodeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegDecodeLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecodeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifDecodeGiflib)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zelo::bench

BENCHMARK_MAIN();
