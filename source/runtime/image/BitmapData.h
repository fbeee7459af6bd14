#pragma once
// One decoded picture: 8-bit RGBA rows, top to bottom, no padding, straight
// alpha. It moves between threads by value; the pixels go with it and
// exactly one holder frees them. Pixels it allocates are charged to the
// memory budget while it holds them. Thread: whoever holds it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "JMMemoryBudget.h"

namespace zelo {

class BitmapData {
public:
  // Where the pixels came from.
  enum ImageType : int32_t { kNone = 0, kJpeg = 1, kPng = 2, kGif = 3 };
  // Decoders refuse pictures beyond these, before allocating anything.
  static constexpr int64_t kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{1} << 28;

  BitmapData() = default;
  BitmapData(BitmapData&&) = default;
  BitmapData& operator=(BitmapData&&) = default;

  // Stores the four values; keeps the block when width, height and bpp are
  // unchanged and a block exists, else allocates a new, uncleared one.
  // False (and no block) when the size is refused, the memory budget has
  // no room for it or memory is short.
  bool setSize(int32_t width, int32_t height, int32_t bpp, int32_t type);
  void releasePixels() {
    m_pImageData.reset();
    m_charge.reset();
  }
  // The decode that made it was refused memory by the budget: the picture
  // may fit once memory the page let go of is given back.
  bool budgetRefused() const { return m_budgetRefused; }
  void setBudgetRefused(bool refused) { m_budgetRefused = refused; }
  // width x height x bpp / 8 in 64 bits; 0 for a negative size.
  uint64_t byteLength() const;
  bool hasPixels() const { return m_pImageData != nullptr; }
  unsigned char* pixels() const { return m_pImageData.get(); }

  // True for a size the decoders accept: both sides 1..kMaxSide and at most
  // kMaxPixels pixels.
  static bool sizeAllowed(int64_t width, int64_t height);

  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nBpp = 32;
  int32_t m_nImageID = 0;
  std::unique_ptr<unsigned char[]> m_pImageData;
  int32_t m_nImageType = kNone;

private:
  JMMemoryReservation m_charge;
  bool m_budgetRefused = false;
};

// True when width and height are positive and width x height x bpp / 8,
// in 64 bits, fits in length bytes.
bool pixelRequestFits(size_t length, int64_t width, int64_t height, int32_t bpp = 32);

} // namespace zelo
