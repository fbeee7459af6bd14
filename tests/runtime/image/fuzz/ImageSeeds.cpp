// Writes small real pictures for the decoder fuzz targets to start from, so
// they reach the row code at once: JPEGs (baseline, progressive, CMYK) and
// PNGs (RGBA, palette, 16-bit grey interlaced).
// Usage: ImageSeeds JPEG_DIR PNG_DIR
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace {

// A side of 24 is three 8-pixel blocks, so the Adam7 pattern, which repeats every 8 pixels, fits a
// whole number of times.
constexpr int kSide = 24;

// The cast keeps the low eight bits, so larger sums wrap: x 23, y 23, channel 3 gives 253 + 161 +
// 150 = 564, stored as 52.
unsigned char sample(int x, int y, int channel) { return static_cast<unsigned char>(x * 11 + y * 7 + channel * 50); }

// False means the file could not be opened or closed. An error inside libjpeg does not come back
// here: the standard error manager prints it and exits the process.
bool writeJpeg(const std::string& path, bool progressive, bool cmyk) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = cmyk ? 4 : 3;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. Quality and progression come
  // afterwards because this call would overwrite them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 80, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(kSide * info.input_components));
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x)
      for (int c = 0; c < info.input_components; ++c) row[static_cast<size_t>(x * info.input_components + c)] = sample(x, y, c);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffered bytes may reach the disk only now, so a full disk can show up as a failed close.
  return fclose(file) == 0;
}

bool writePng(const std::string& path, int colorType, int depth, bool interlaced) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Entry i is the colour of sample at x = i, y = 0, so entry 3 is {33, 83, 133}. Only the palette
  // picture hands the table to libpng.
  std::vector<png_color> palette(16);
  for (int i = 0; i < 16; ++i) palette[static_cast<size_t>(i)] = {sample(i, 0, 0), sample(i, 0, 1), sample(i, 0, 2)};
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), 16);
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_write_info(png, info);
  int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  // Bytes, not pixels: 96 for 8-bit RGBA, 24 for the palette and 48 for 16-bit grey.
  size_t rowBytes = static_cast<size_t>(kSide * channels * depth / 8);
  std::vector<std::vector<unsigned char>> rows(kSide, std::vector<unsigned char>(rowBytes));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < kSide; ++y) {
    // A palette byte is an index and must stay below the 16 entries: i 20 in row 3 gives 23 % 16 =
    // 7. Otherwise i counts bytes, so two neighbouring samples form one 16-bit grey pixel.
    for (size_t i = 0; i < rowBytes; ++i)
      rows[static_cast<size_t>(y)][i] =
          colorType == PNG_COLOR_TYPE_PALETTE ? static_cast<unsigned char>((i + static_cast<size_t>(y)) % 16)
                                              : sample(static_cast<int>(i), y, 0);
    pointers.push_back(rows[static_cast<size_t>(y)].data());
  }
  // Interlacing goes over the picture in several passes, so libpng needs all rows at once. The
  // pointers stay good because rows is not resized after they are taken.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0;
}

} // namespace

// Both directories must already exist, since fopen does not create them. The first failed picture
// stops the chain and gives exit code 1; a wrong argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: ImageSeeds JPEG_DIR PNG_DIR\n");
    return 2;
  }
  std::string jpeg = argv[1], png = argv[2];
  bool ok = writeJpeg(jpeg + "/baseline.jpg", false, false) && writeJpeg(jpeg + "/progressive.jpg", true, false) &&
            writeJpeg(jpeg + "/cmyk.jpg", false, true) &&
            writePng(png + "/rgba.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, false) &&
            writePng(png + "/palette.png", PNG_COLOR_TYPE_PALETTE, 8, false) &&
            writePng(png + "/grey16-interlaced.png", PNG_COLOR_TYPE_GRAY, 16, true);
  return ok ? 0 : 1;
}
