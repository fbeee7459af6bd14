#pragma once
// The engine's GIF87a/89a decoder. Every image of the stream is decoded,
// so a damaged later frame fails the whole picture; only the first is
// shown, composed on a transparent canvas of the logical screen size.
// One decoder lives for one call; calls on several threads are
// independent.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "BitmapData.h"
#include "JMMemoryBudget.h"
#include "JMGifFrame.h"
#include "JMGifMemoryReader.h"

namespace zelo {

// Fills out with the first frame as RGBA (type GIF) and answers the frame
// count; 0 is failure, with no pixels.
int32_t decodeGIFFromMemory(BitmapData& out, const unsigned char* bytes, size_t length);

class JMGifDecoder {
public:
  // Parses and decodes the whole stream.
  JMGifDecoder(const unsigned char* bytes, size_t length);

  int32_t frameCount() const { return static_cast<int32_t>(m_vFrames.size()); }
  // The frame count on success, 0 when there is nothing to show.
  int32_t firstFrameToRGBA(BitmapData& out) const;

private:
  // The string table of one LZW run: each code is its prefix code plus one
  // index, so a string is written back to front without allocating.
  struct CodeTable {
    std::array<uint16_t, 4096> prefix;
    std::array<uint8_t, 4096> suffix;
    std::array<uint8_t, 4096> first;
    std::array<uint16_t, 4096> length;
  };

  bool parse();
  int32_t countFrames();
  bool readFrames(int32_t count);
  bool readImage(JMGifFrame& frame, bool keepIndices);
  void readGraphicControl();
  bool skipSubBlocks();
  bool decodeLZW(JMGifFrame& frame, std::vector<uint8_t>& block, JMMemoryReservation& charge);
  // Adds prev's string plus index; the new code, or -1 at a full table.
  int32_t addCode(CodeTable& table, int32_t& next, int32_t& codeSize, int32_t prev,
                  uint8_t index) const;

  JMGifMemoryReader m_reader;
  std::vector<JMGifFrame> m_vFrames;
  std::vector<uint8_t> m_vScratch;
  // The index blocks grow with the data decoded, charged as they grow.
  JMMemoryReservation m_keptCharge;
  JMMemoryReservation m_scratchCharge;
  uint16_t m_nWidth = 0;
  uint16_t m_nHeight = 0;
  bool m_bGlobalTable = false;
  int32_t m_nColourResolution = 0;
  bool m_bSorted = false;
  int32_t m_nGlobalCount = 0;
  int32_t m_nBackground = 0;
  int32_t m_nAspect = 0;
  std::array<uint8_t, 768> m_globalTable{};
  JMGifFrame m_pending;
  char m_version[4] = {};
};

} // namespace zelo
