#pragma once
// The 48-byte header in front of every cache file (little-endian):
//
//   0  magic 0x7788EEFF      4  flags        8  checksum
//   12 zero (20 bytes)       32 reserved (8) 40 64-bit value
//   48 payload, the resource bytes exactly as received
//
// A file is valid when (flags & kValidMask) == kValidValue: the format mark
// in the low byte and the complete bit, set only once the payload is down.
#include <cstddef>
#include <cstdint>

namespace zelo {

struct JMCacheFileHeader {
  static constexpr uint32_t kMagic = 0x7788EEFFu;
  static constexpr uint32_t kFormatMark = 0x00000002u;
  static constexpr uint32_t kWriterBits = 0x01003000u;
  static constexpr uint32_t kComplete = 0x00080000u;
  static constexpr uint32_t kLink = 0x00100000u;
  static constexpr uint32_t kVersioned = 0x04000000u;
  static constexpr uint32_t kUnchecked = 0x10000000u;
  static constexpr uint32_t kValidMask = 0x000800FFu;
  static constexpr uint32_t kValidValue = kComplete | kFormatMark;
  static constexpr uint32_t kPlainFlags = kWriterBits | kFormatMark;          // 0x01003002
  static constexpr uint32_t kVersionedFlags = kPlainFlags | kVersioned;       // 0x05003002
  static constexpr uint32_t kLinkFlags = kPlainFlags | kComplete | kLink;     // 0x01183002

  uint32_t magic = kMagic;
  uint32_t flags = 0;
  uint32_t checksum = 0;
  uint8_t zero[20] = {};
  uint64_t reserved = 0;
  uint64_t value64 = 0;

  bool isValid() const { return (flags & kValidMask) == kValidValue; }
  bool isComplete() const { return (flags & kComplete) != 0; }
  bool isLink() const { return (flags & kLink) != 0; }
  bool isVersioned() const { return (flags & kVersioned) != 0; }
  bool isUnchecked() const { return (flags & kUnchecked) != 0; }
};

static_assert(sizeof(JMCacheFileHeader) == 48, "on-disk layout");
static_assert(offsetof(JMCacheFileHeader, reserved) == 32, "on-disk layout");
static_assert(offsetof(JMCacheFileHeader, value64) == 40, "on-disk layout");
static_assert(JMCacheFileHeader::kPlainFlags == 0x01003002u);
static_assert(JMCacheFileHeader::kVersionedFlags == 0x05003002u);
static_assert(JMCacheFileHeader::kLinkFlags == 0x01183002u);

} // namespace zelo
