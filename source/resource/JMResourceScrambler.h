#pragma once
// The two wrapped forms of a game resource, each recognised by a marker at
// the start of its bytes:
//
//   scrambled:   "!#$MBTZXQU" (10 bytes), then byte i XOR key[i mod 32]
//   compressed:  "BrevantCompress=true" (20), int32 LE inflated size,
//                zlib stream from byte 24
//
// The key belongs to the site of the current page: MD5 hex of the host,
// each character XORed with the key constant. The key constant is a
// process-wide setting (the tools that scramble resources use the same
// one); the key is never logged.
#include <cstdint>
#include <string>

namespace zelo {

inline constexpr char kScrambleHeader[] = "!#$MBTZXQU";
inline constexpr int kScrambleHeaderLength = 10;
inline constexpr char kCompressedMarker[] = "BrevantCompress=true";
inline constexpr int kCompressedPayloadOffset = 24;
inline constexpr int kResourceKeyConstantLength = 16;
inline constexpr int kResourceKeyLength = 32;

// The key constant's value when no setting was made.
extern const char* const kDefaultResourceKeyConstant;

// Thread: any (the runtime's configuration). Replaces the key constant used
// by later setResourceKey calls; false (nothing changed) unless the text is
// exactly 16 bytes.
bool setResourceKeyConstant(const std::string& constant);

// Thread: script, at every page change. Derives the site's key, makes it
// current and returns it.
std::string setResourceKey(const char* host);

// Thread: any. 1 when the bytes were scrambled and are now plain from the
// first byte (the caller takes 10 off the length), else 0. Before any key
// exists the bytes stay as they are, with a warning.
int unscrambleBuffer(unsigned char* bytes, int64_t length);

// Thread: any. The inflated size, or 0 when the bytes are not a compressed
// resource or announce a size no buffer can hold; on success the payload
// offset is set to 24.
int32_t checkCompressedHeader(const unsigned char* bytes, int64_t length, int* payloadOffset);

} // namespace zelo
