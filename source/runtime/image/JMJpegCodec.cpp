#include "JMJpegCodec.h"

#include "JMFileUtil.h"
#include "JMMemoryBudget.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>

namespace zelo {

namespace {

// The library's error exit returns here instead of ending the process.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
  (*info->err->output_message)(info);
  longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// The encoder's output, in a block that doubles as it fills.
struct JpegSink {
  jpeg_destination_mgr manager;
  std::vector<unsigned char> out;
  const JMEncoderGrowth* grow;
};

constexpr size_t kFirstOutput = 65536;

JpegSink* sinkOf(j_compress_ptr info) { return static_cast<JpegSink*>(info->client_data); }

bool growSink(j_compress_ptr info, size_t capacity) {
  JpegSink* sink = sinkOf(info);
  if (*sink->grow && !(*sink->grow)(capacity)) return false;
  size_t used = sink->out.size() - sink->manager.free_in_buffer;
  sink->out.resize(capacity);
  sink->manager.next_output_byte = sink->out.data() + used;
  sink->manager.free_in_buffer = capacity - used;
  return true;
}

void sinkStart(j_compress_ptr info) {
  if (!growSink(info, kFirstOutput)) ERREXIT(info, JERR_OUT_OF_MEMORY);
}

boolean sinkFull(j_compress_ptr info) {
  JpegSink* sink = sinkOf(info);
  // The library calls this with the block full, whatever free_in_buffer says.
  sink->manager.free_in_buffer = 0;
  if (!growSink(info, 2 * sink->out.size())) ERREXIT(info, JERR_OUT_OF_MEMORY);
  return TRUE;
}

void sinkEnd(j_compress_ptr info) {
  JpegSink* sink = sinkOf(info);
  sink->out.resize(sink->out.size() - sink->manager.free_in_buffer);
}

bool colourSpaceFor(int32_t bpp, J_COLOR_SPACE& space, int& components) {
  switch (bpp) {
  case 8: space = JCS_GRAYSCALE; components = 1; return true;
  case 24: space = JCS_RGB; components = 3; return true;
  case 32: space = JCS_EXT_RGBA; components = 4; return true;
  default: return false;
  }
}

// Warnings count as damage (truncated data, bad Huffman codes) except
// stray bytes before a marker, which the library skips as browsers do.
void jpegEmitMessage(j_common_ptr info, int level) {
  if (level >= 0 || info->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
  if (info->err->num_warnings++ == 0) (*info->err->output_message)(info);
}

// CMYK and YCCK come out as CMYK; an Adobe file stores the inks inverted
// (as browsers read them), anything else plainly.
void cmykToRgba(JSAMPROW row, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x) {
    unsigned char* p = row + x * 4;
    int k = inverted ? p[3] : 255 - p[3];
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((inverted ? p[c] : 255 - p[c]) * k / 255);
    p[3] = 255;
  }
}

// What the library holds to decode a file of several scans: every
// component's coefficients for the whole image, 64 of them a block, in
// rows of whole MCUs.
uint64_t coefficientBytes(jpeg_decompress_struct& info) {
  if (!jpeg_has_multiple_scans(&info)) return 0;
  int maxH = 1, maxV = 1;
  for (int c = 0; c < info.num_components; ++c) {
    maxH = std::max(maxH, info.comp_info[c].h_samp_factor);
    maxV = std::max(maxV, info.comp_info[c].v_samp_factor);
  }
  auto blocks = [](uint64_t pixels, int factor, int maxFactor) {
    uint64_t span = static_cast<uint64_t>(maxFactor) * DCTSIZE;
    uint64_t count = (pixels * factor + span - 1) / span;
    return (count + factor - 1) / factor * factor;
  };
  uint64_t total = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    total += blocks(info.image_width, component.h_samp_factor, maxH) *
             blocks(info.image_height, component.v_samp_factor, maxV) * DCTSIZE2 * sizeof(JCOEF);
  }
  return total;
}

// Reads every row straight into out's RGBA block. A warning means the data
// was damaged, which fails the decode too. The pixels and the library's
// working memory are charged before the library allocates any of it.
bool readRows(jpeg_decompress_struct& info, BitmapData& out, JMMemoryReservation& working) {
  if (!BitmapData::sizeAllowed(info.image_width, info.image_height)) return false;
  bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_calc_output_dimensions(&info);
  if (info.output_components != 4 ||
      !out.setSize(static_cast<int32_t>(info.output_width),
                   static_cast<int32_t>(info.output_height), 32, BitmapData::kJpeg))
    return false;
  working = JMMemoryReservation(coefficientBytes(info));
  if (!working.ok()) return false;
  jpeg_start_decompress(&info);
  size_t stride = static_cast<size_t>(info.output_width) * 4;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels() + info.output_scanline * stride;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    if (inks) cmykToRgba(row, info.output_width, info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&info);
  return info.err->num_warnings == 0;
}

} // namespace

bool decodeJPEGFromMemory(BitmapData& out, const unsigned char* bytes, size_t length) {
  if (!bytes || length == 0) return false;
  jpeg_decompress_struct info {};
  JpegError error {};
  JMMemoryReservation working;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  error.manager.emit_message = jpegEmitMessage;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    out.releasePixels();
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
  jpeg_read_header(&info, TRUE);
  bool ok = readRows(info, out, working);
  jpeg_destroy_decompress(&info);
  if (!ok) out.releasePixels();
  return ok;
}

std::vector<unsigned char> encodeJPEGToMemory(int32_t width, int32_t height, int32_t bpp,
                                              const unsigned char* pixels, size_t length,
                                              int32_t quality, const JMEncoderGrowth& grow) {
  J_COLOR_SPACE chosenSpace = JCS_UNKNOWN;
  int chosenComponents = 0;
  if (!pixels || !colourSpaceFor(bpp, chosenSpace, chosenComponents) ||
      !pixelRequestFits(length, width, height, bpp) || width > JPEG_MAX_DIMENSION ||
      height > JPEG_MAX_DIMENSION)
    return {};
  // Values read after setjmp must not live only in registers.
  const volatile J_COLOR_SPACE space = chosenSpace;
  const volatile int components = chosenComponents;
  jpeg_compress_struct info {};
  JpegError error {};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegErrorExit;
  JpegSink sink{};
  sink.grow = &grow;
  sink.manager.init_destination = sinkStart;
  sink.manager.empty_output_buffer = sinkFull;
  sink.manager.term_destination = sinkEnd;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return {};
  }
  jpeg_create_compress(&info);
  info.client_data = &sink;
  info.dest = &sink.manager;
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  size_t stride = static_cast<size_t>(width) * components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::move(sink.out);
}

bool saveJPEGFile(int32_t width, int32_t height, int32_t bpp, const unsigned char* pixels,
                  size_t length, int32_t quality, const std::string& path) {
  std::vector<unsigned char> jpeg = encodeJPEGToMemory(width, height, bpp, pixels, length, quality);
  return !jpeg.empty() && writeFileFromData(path.c_str(), jpeg.data(), jpeg.size());
}

std::vector<unsigned char> encodeRGBAToJPEGMemory(const unsigned char* pixels, size_t length,
                                                  int32_t width, int32_t height, int32_t bpp) {
  return encodeJPEGToMemory(width, height, bpp, pixels, length, kScriptJpegQuality);
}

bool saveRGBAAsJPEGFile(const unsigned char* pixels, size_t length, int32_t width,
                        int32_t height, const std::string& path) {
  return saveJPEGFile(width, height, 32, pixels, length, kScriptJpegQuality, path);
}

} // namespace zelo
