/*
 * Recognises two wrapped resource forms by their leading marker and undoes the first in place.
 * setResourceKey derives the current key from the host and the key constant, and unscrambleBuffer
 * needs that key to exist. For the compressed form only the header is checked; inflating is left
 * to the caller. The key and the constant share one lock.
 */
#include "JMResourceScrambler.h"

#include "JMBuffer.h"
#include "JMLog.h"
#include "JMMd5.h"

#include <array>
#include <cstring>
#include <mutex>

namespace zelo {

const char* const kDefaultResourceKeyConstant = "zK7#mQ2vR9!xB4tW";

namespace {

using Key = std::array<unsigned char, kResourceKeyLength>;

// The key is replaced on the script thread while any thread may unwrap, so
// readers copy it under the lock and never see half of an old key.
struct KeyState {
  std::mutex mutex;
  std::string constant = kDefaultResourceKeyConstant;
  Key key{};
  bool hasKey = false;
};

KeyState& keyState() {
  static KeyState state;
  return state;
}

bool copyCurrentKey(Key& out) {
  KeyState& state = keyState();
  std::lock_guard<std::mutex> lock(state.mutex);
  out = state.key;
  return state.hasKey;
}

} // namespace

bool setResourceKeyConstant(const std::string& constant) {
  if (constant.size() != kResourceKeyConstantLength) {
    JM_LOG_ERROR("setResourceKeyConstant: the key constant must be %d bytes",
                 kResourceKeyConstantLength);
    return false;
  }
  KeyState& state = keyState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The current key stays as it is until setResourceKey runs again.
  state.constant = constant;
  return true;
}

std::string setResourceKey(const char* host) {
  const char* text = host ? host : "";
  unsigned char digest[16];
  md5Digest(digest, text, std::strlen(text));
  std::string hex = md5ToHex(digest);

  KeyState& state = keyState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The digest has 32 hexadecimal characters and the constant 16, so the constant is used twice:
  // key byte 20 takes constant character 4.
  for (int i = 0; i < kResourceKeyLength; ++i)
    state.key[i] = static_cast<unsigned char>(hex[i] ^ state.constant[i % kResourceKeyConstantLength]);
  state.hasKey = true;
  return std::string(state.key.begin(), state.key.end());
}

int unscrambleBuffer(unsigned char* bytes, int64_t length) {
  if (!bytes || length < kScrambleHeaderLength) return 0;
  if (std::memcmp(bytes, kScrambleHeader, kScrambleHeaderLength) != 0) return 0;
  Key key;
  // Works on a copy, so a page change during the loop cannot mix two keys and the lock is not held
  // meanwhile.
  if (!copyCurrentKey(key)) {
    JM_LOG_WARN("unscrambleBuffer: a scrambled resource arrived before any page set a key");
    return 0;
  }
  int64_t n = length - kScrambleHeaderLength;
  // Going forwards is what makes this work in place: each source byte lies 10 ahead of its target
  // and is read before being overwritten. For length 42, n is 32 and the last step writes byte 31
  // from byte 41; the final 10 bytes keep their old contents.
  for (int64_t i = 0; i < n; ++i)
    bytes[i] = bytes[i + kScrambleHeaderLength] ^ key[i % kResourceKeyLength];
  return 1;
}

int32_t checkCompressedHeader(const unsigned char* bytes, int64_t length, int* payloadOffset) {
  if (!bytes || length < kCompressedPayloadOffset) return 0;
  if (std::memcmp(bytes, kCompressedMarker, sizeof kCompressedMarker - 1) != 0) return 0;
  int32_t size;
  // Copied bytewise because the buffer need not be aligned for an int32.
  std::memcpy(&size, bytes + 20, 4); // little-endian hosts only
  if (size < 0 || size > JMBuffer::kMaxLength) {
    JM_LOG_ERROR("checkCompressedHeader: inflated size %d out of range", size);
    return 0;
  }
  // Left untouched on the failures above. An announced size of 0 does set it, yet returns 0 like a
  // failure.
  if (payloadOffset) *payloadOffset = kCompressedPayloadOffset;
  return size;
}

} // namespace zelo
