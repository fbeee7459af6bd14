/*
 * Manages a picture's pixel block together with its memory charge, replacing both when the size or
 * depth changes.
 */
#include "BitmapData.h"

#include <new>

namespace zelo {

bool BitmapData::sizeAllowed(int64_t width, int64_t height) {
  // The sides are checked first, so the product cannot overflow; 16384 x 16384 is exactly 2^28 and
  // passes.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= kMaxPixels;
}

uint64_t BitmapData::byteLength() const {
  if (m_nWidth <= 0 || m_nHeight <= 0 || m_nBpp <= 0) return 0;
  return static_cast<uint64_t>(m_nWidth) * static_cast<uint64_t>(m_nHeight) *
         static_cast<uint64_t>(m_nBpp) / 8;
}

bool BitmapData::setSize(int32_t width, int32_t height, int32_t bpp, int32_t type) {
  bool same = width == m_nWidth && height == m_nHeight && bpp == m_nBpp && m_pImageData;
  m_nWidth = width;
  m_nHeight = height;
  m_nBpp = bpp;
  m_nImageType = type;
  if (same) return true;
  // Freed before the new charge is asked for, so the budget need not hold both blocks.
  releasePixels();
  if (!sizeAllowed(width, height) || bpp <= 0 || bpp > 32) return false;
  // byteLength reads the fields stored above, so they must be set first; they keep the new size
  // even when this fails.
  JMMemoryReservation charge(byteLength());
  if (!charge.ok()) return false;
  m_pImageData.reset(new (std::nothrow) unsigned char[byteLength()]);
  if (m_pImageData) m_charge = std::move(charge);
  return m_pImageData != nullptr;
}

bool pixelRequestFits(size_t length, int64_t width, int64_t height, int32_t bpp) {
  if (width <= 0 || height <= 0 || bpp <= 0 || width > INT32_MAX || height > INT32_MAX)
    return false;
  uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                  static_cast<uint64_t>(bpp) / 8;
  return need <= length;
}

} // namespace zelo
