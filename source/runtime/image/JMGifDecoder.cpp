/*
 * Reads a GIF from memory and draws its first frame as RGBA. The constructor parses everything:
 * the header, a quick pass that counts the images, then a second pass that decodes them. The first
 * frame keeps its colour indices; later frames are decoded into a shared scratch block and
 * emptied, so they are checked and counted without holding their pixels. firstFrameToRGBA then
 * turns the kept indices into colours. A parse failure clears the frames, and the answer is 0.
 */
#include "JMGifDecoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zelo {

namespace {

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kDescriptor = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr int32_t kTableSize = 4096;
// Codes of 12 bits can name 4096 entries, which is kTableSize.
constexpr int32_t kMaxCodeSize = 12;
constexpr size_t kFirstBlock = 65536;

// A label that is neither one of these nor kGraphicControl makes both passes give up on the file.
bool isSkippedExtension(uint8_t label) {
  return label == 0x01 || label == 0xFE || label == 0xFF;
}

// LZW codes, least significant bit first, from the sub-blocks of one image.
// A zero length, the end of the data or a sub-block running past it ends
// the stream.
class SubBlockBits {
public:
  explicit SubBlockBits(JMGifMemoryReader& reader) : m_reader(reader) {}

  bool readCode(int32_t size, int32_t& code) {
    // New bytes go above the bits still held. With size 9, bytes 0x04 and 0x03 give 0x304; the low
    // nine bits are code 260, and seven bits with value 1 stay for the next code. At most 11 bits
    // are held before a byte is added, so 32 bits are enough.
    while (m_nBits < size) {
      uint8_t byte = 0;
      if (!nextByte(byte)) return false;
      m_nBuffer |= static_cast<uint32_t>(byte) << m_nBits;
      m_nBits += 8;
    }
    code = static_cast<int32_t>(m_nBuffer & ((1u << size) - 1));
    m_nBuffer >>= size;
    m_nBits -= size;
    return true;
  }

  // Leaves the reader after the image's block terminator.
  void skipRest() {
    // Drops the rest of the current sub-block, then the following ones. If the terminator was
    // already met, m_bEnded stops nextByte from reading into the next block of the file.
    m_reader.skip(m_nLeft);
    m_nLeft = 0;
    uint8_t byte = 0;
    while (nextByte(byte)) m_reader.skip(m_nLeft), m_nLeft = 0;
  }

private:
  bool nextByte(uint8_t& byte) {
    while (m_nLeft == 0) {
      uint8_t length = 0;
      if (m_bEnded || !m_reader.readByte(length) || length == 0) return end();
      if (m_reader.remaining() < length) {
        m_reader.skip(length);
        return end();
      }
      m_nLeft = length;
    }
    --m_nLeft;
    return m_reader.readByte(byte);
  }
  bool end() {
    m_bEnded = true;
    return false;
  }

  JMGifMemoryReader& m_reader;
  size_t m_nLeft = 0;
  bool m_bEnded = false;
  uint32_t m_nBuffer = 0;
  int32_t m_nBits = 0;
};

// Image row r of an interlaced frame sits at stored row storedRow[r].
std::vector<uint32_t> interlacedRows(uint32_t height) {
  std::vector<uint32_t> stored(height);
  static constexpr uint32_t kStart[4] = {0, 4, 2, 1};
  static constexpr uint32_t kStep[4] = {8, 8, 4, 2};
  // Rows are stored in four passes. For height 10, rows 0 and 8 are stored first, then 4, then 2
  // and 6, then the odd rows, so stored[4] is 2 and stored[1] is 5.
  uint32_t next = 0;
  for (int pass = 0; pass < 4; ++pass)
    for (uint32_t r = kStart[pass]; r < height; r += kStep[pass]) stored[r] = next++;
  return stored;
}

// The block holds at least need indices (at most total): a frame's size is
// only what the file declares, the data decoded is what it holds.
bool grown(std::vector<uint8_t>& block, size_t need, size_t total, JMMemoryReservation& charge) {
  if (need <= block.size()) return true;
  // Doubling keeps the number of copies low. A 640 x 480 frame has 307200 indices and can grow
  // through 65536, 131072 and 262144, and then stops at 307200.
  size_t size = std::min(total, std::max({need, 2 * block.size(), kFirstBlock}));
  if (size > block.capacity()) {
    // The new size is charged while the old charge is still held, because reserve keeps both
    // blocks alive while it copies.
    JMMemoryReservation more(size);
    if (!more.ok()) return false;
    block.reserve(size);
    charge = std::move(more);
  }
  block.resize(size, 0);
  return true;
}

} // namespace

int32_t decodeGIFFromMemory(BitmapData& out, const unsigned char* bytes, size_t length) {
  if (!bytes) return 0;
  JMGifDecoder decoder(bytes, length);
  int32_t count = decoder.firstFrameToRGBA(out);
  // firstFrameToRGBA can answer 0 before it touches out, so pixels from an earlier use are dropped
  // here.
  if (count == 0) out.releasePixels();
  return count;
}

JMGifDecoder::JMGifDecoder(const unsigned char* bytes, size_t length) : m_reader(bytes, length) {
  if (!parse()) {
    m_vFrames.clear();
    m_reader.clear();
  }
}

bool JMGifDecoder::parse() {
  char signature[3];
  if (!m_reader.readBytes(signature, 3) || memcmp(signature, "GIF", 3) != 0) return false;
  // Compares as text: "87a" and "89a" pass, and a version that sorts after "89a" is refused.
  if (!m_reader.readBytes(m_version, 3) || memcmp(m_version, "89a", 3) > 0) return false;
  uint8_t packed = 0, background = 0, aspect = 0;
  if (!m_reader.readU16(m_nWidth) || !m_reader.readU16(m_nHeight) ||
      !m_reader.readByte(packed) || !m_reader.readByte(background) || !m_reader.readByte(aspect))
    return false;
  m_bGlobalTable = packed & 0x80;
  m_nColourResolution = ((packed >> 4) & 7) + 1;
  m_bSorted = packed & 0x08;
  // For packed 0xF7 the table bit is set, the resolution is 8, the sorted bit is clear and the
  // count is 1 << 8 = 256 colours, or 768 bytes.
  m_nGlobalCount = 1 << ((packed & 7) + 1);
  m_nBackground = background;
  m_nAspect = aspect;
  if (m_bGlobalTable && !m_reader.readBytes(m_globalTable.data(), 3 * m_nGlobalCount))
    return false;
  int32_t count = countFrames();
  return count > 0 && readFrames(count);
}

bool JMGifDecoder::skipSubBlocks() {
  uint8_t length = 0;
  while (m_reader.readByte(length) && length != 0)
    if (!m_reader.skip(length)) return false;
  // Data that ends where a length byte was expected also counts as success; a sub-block that
  // cannot be skipped does not.
  return true;
}

int32_t JMGifDecoder::countFrames() {
  size_t start = m_reader.position();
  int32_t count = 0;
  uint8_t byte = 0;
  while (m_reader.readByte(byte)) {
    if (byte == 0x00) continue;
    if (byte == kTrailer) break;
    if (byte == kExtension) {
      uint8_t label = 0;
      if (!m_reader.readByte(label) || !(isSkippedExtension(label) || label == kGraphicControl))
        return 0;
      skipSubBlocks();
    } else if (byte == kDescriptor) {
      uint8_t descriptor[9] = {};
      m_reader.readBytes(descriptor, 9);
      // The table takes 3 bytes per colour: with low bits 7 it is 3 << 8 = 768 bytes.
      if (descriptor[8] & 0x80) m_reader.skip(3u << ((descriptor[8] & 7) + 1));
      // The byte skipped here is the minimum code size, which decodeLZW reads in the second pass.
      m_reader.skip(1);
      skipSubBlocks();
      ++count;
    } else {
      return 0;
    }
  }
  // Puts the reader back at the first block, so that readFrames walks the same data again.
  m_reader.seek(start);
  return count;
}

bool JMGifDecoder::readFrames(int32_t count) {
  m_vFrames.resize(count);
  int32_t filled = 0;
  uint8_t byte = 0;
  while (filled < count && m_reader.readByte(byte)) {
    if (byte == 0x00) continue;
    if (byte == kTrailer) break;
    if (byte == kExtension) {
      uint8_t label = 0;
      if (!m_reader.readByte(label)) return false;
      if (label == kGraphicControl) readGraphicControl();
      else if (isSkippedExtension(label)) skipSubBlocks();
      else return false;
    } else if (byte == kDescriptor) {
      // One image that fails to decode fails the whole file, even when the first frame was good.
      if (!readImage(m_vFrames[filled], filled == 0)) return false;
      ++filled;
    } else {
      return false;
    }
  }
  m_vFrames.resize(filled);
  return filled > 0;
}

void JMGifDecoder::readGraphicControl() {
  uint8_t length = 0;
  while (m_reader.readByte(length) && length != 0) {
    // The control data is a sub-block of exactly four bytes; other lengths are skipped.
    if (length != 4) {
      if (!m_reader.skip(length)) return;
      continue;
    }
    uint8_t packed = 0, index = 0;
    uint16_t delay = 0;
    if (!m_reader.readByte(packed) || !m_reader.readU16(delay) || !m_reader.readByte(index)) return;
    m_pending.hasControl = true;
    // A packed value of 0x09 gives disposal 2, no user input and transparency on. The values wait
    // in m_pending for the next image.
    m_pending.disposal = (packed >> 2) & 7;
    m_pending.userInput = packed & 0x02;
    m_pending.transparent = packed & 0x01;
    m_pending.delay = delay;
    m_pending.transparentIndex = index;
  }
}

bool JMGifDecoder::readImage(JMGifFrame& frame, bool keepIndices) {
  m_reader.readU16(frame.left);
  m_reader.readU16(frame.top);
  m_reader.readU16(frame.width);
  m_reader.readU16(frame.height);
  uint8_t packed = 0;
  m_reader.readByte(packed);
  frame.hasLocalTable = packed & 0x80;
  frame.interlaced = packed & 0x40;
  frame.sorted = packed & 0x20;
  frame.localCount = 1 << ((packed & 7) + 1);
  if (frame.hasLocalTable) {
    frame.localTable.resize(3 * static_cast<size_t>(frame.localCount));
    if (!m_reader.readBytes(frame.localTable.data(), frame.localTable.size())) return false;
  }
  std::vector<uint8_t>& block = keepIndices ? frame.indices : m_vScratch;
  if (!decodeLZW(frame, block, keepIndices ? m_keptCharge : m_scratchCharge)) return false;
  // clear keeps the capacity, so the next frame can reuse the scratch block under the charge it
  // already has.
  if (!keepIndices) block.clear();
  if (m_pending.hasControl) {
    frame.hasControl = true;
    frame.disposal = m_pending.disposal;
    frame.userInput = m_pending.userInput;
    frame.transparent = m_pending.transparent;
    frame.delay = m_pending.delay;
    frame.transparentIndex = m_pending.transparentIndex;
    // A control block applies to one image; without this reset, later images would inherit it.
    m_pending.hasControl = false;
  }
  return true;
}

int32_t JMGifDecoder::addCode(CodeTable& table, int32_t& next, int32_t& codeSize, int32_t prev,
                              uint8_t index) const {
  if (next >= kTableSize) return -1;
  int32_t code = next++;
  table.prefix[code] = static_cast<uint16_t>(prev);
  table.suffix[code] = index;
  table.first[code] = table.first[prev];
  table.length[code] = static_cast<uint16_t>(table.length[prev] + 1);
  // The width grows as soon as the next code would not fit: after code 511 is defined, next is 512
  // and nine bits become ten.
  if (next >= (1 << codeSize) && codeSize < kMaxCodeSize) ++codeSize;
  return code;
}

bool JMGifDecoder::decodeLZW(JMGifFrame& frame, std::vector<uint8_t>& block, JMMemoryReservation& charge) {
  // Checked before the size is multiplied out, so total stays within the pixel limit.
  if (!BitmapData::sizeAllowed(frame.width, frame.height)) return false;
  size_t total = static_cast<size_t>(frame.width) * frame.height;
  block.clear();
  uint8_t minimum = 0;
  if (!m_reader.readByte(minimum)) return true;
  if (minimum > kMaxCodeSize - 1) return false;
  // With minimum 8, clear is 256, end is 257, the first free code is 258 and codes start at nine
  // bits.
  const int32_t clear = 1 << minimum, end = clear + 1;
  CodeTable table{};
  for (int32_t i = 0; i < clear; ++i) {
    table.suffix[i] = table.first[i] = static_cast<uint8_t>(i);
    table.length[i] = 1;
  }
  SubBlockBits bits(m_reader);
  size_t pos = 0;
  auto emit = [&](int32_t code) {
    size_t length = table.length[code];
    // A string that would run past the frame, or a block that cannot grow, stops the decode. pos
    // never exceeds total, so the subtraction cannot wrap.
    if (length > total - pos || !grown(block, pos + length, total, charge)) return false;
    // The prefix chain yields the last index first, so the string is written from back to front.
    for (size_t i = length; i-- > 0; code = table.prefix[code]) block[pos + i] = table.suffix[code];
    pos += length;
    return true;
  };
  int32_t codeSize = minimum + 1, next = clear + 2, prev = -1, code = 0;
  bool ok = true;
  // Running out of data is not a failure: the loop ends with ok still true, and the frame keeps
  // what was decoded.
  while (ok && bits.readCode(codeSize, code)) {
    if (code == clear) {
      codeSize = minimum + 1;
      next = clear + 2;
      prev = -1;
    } else if (prev < 0) {
      // With no previous string to extend, this code must be a single index and defines no new
      // entry.
      ok = code < clear && emit(code);
      prev = code;
    } else if (code == end) {
      break;
    } else if (code < next) {
      // The new entry is the previous string plus the first index of the current one, so prev is
      // updated after it is added.
      ok = emit(code) && addCode(table, next, codeSize, prev, table.first[code]) >= 0;
      prev = code;
    } else {
      // The code being defined: the previous string plus its own first index.
      prev = addCode(table, next, codeSize, prev, table.first[prev]);
      ok = prev >= 0 && emit(prev);
    }
  }
  // The block may be longer than this because it grows ahead of the data; indices past decoded are
  // filler.
  frame.decoded = pos;
  bits.skipRest();
  return ok;
}

int32_t JMGifDecoder::firstFrameToRGBA(BitmapData& out) const {
  if (m_vFrames.empty()) return 0;
  const JMGifFrame& frame = m_vFrames.front();
  // The frame's own colour table wins over the global one; with neither, nothing can be drawn.
  const uint8_t* table = frame.hasLocalTable ? frame.localTable.data()
                         : m_bGlobalTable     ? m_globalTable.data()
                                              : nullptr;
  int32_t count = frame.hasLocalTable ? frame.localCount : m_nGlobalCount;
  if (!table || !out.setSize(m_nWidth, m_nHeight, 32, BitmapData::kGif)) return 0;
  unsigned char* canvas = out.pixels();
  // A new block is uncleared and a reused one holds old pixels. Zeroing makes everything the frame
  // does not cover transparent.
  memset(canvas, 0, out.byteLength());
  std::vector<uint32_t> stored = frame.interlaced ? interlacedRows(frame.height)
                                                  : std::vector<uint32_t>();
  // A frame wholly to the right of the canvas leaves it transparent but still counts as decoded.
  if (frame.left >= m_nWidth) return frameCount();
  for (uint32_t r = 0; r < frame.height && frame.top + r < m_nHeight; ++r) {
    size_t rowStart = static_cast<size_t>(frame.interlaced ? stored[r] : r) * frame.width;
    // On a canvas 100 wide, row 0 of a frame at left 10, top 2 starts at (2 x 100 + 10) x 4 = byte
    // 840. The loop conditions clip what sticks out.
    unsigned char* dst = canvas + (static_cast<size_t>(frame.top + r) * m_nWidth + frame.left) * 4;
    for (uint32_t c = 0; c < frame.width && frame.left + c < m_nWidth; ++c, dst += 4) {
      // Pixels the data did not reach stay transparent.
      if (rowStart + c >= frame.decoded) continue;
      uint8_t index = frame.indices[rowStart + c];
      // An index past the table copies no colour, so the pixel stays black; its alpha is set below
      // as for the others.
      if (index < count) memcpy(dst, table + 3 * index, 3);
      dst[3] = frame.transparent && index == frame.transparentIndex ? 0 : 255;
    }
  }
  return frameCount();
}

} // namespace zelo
