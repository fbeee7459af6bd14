#pragma once
// Decodes a whole Ogg Vorbis file from memory to 16-bit signed little-endian
// PCM through vorbisfile. A parser belongs to the decode that made it (a
// worker's decode never shares its state with another thread, nor with the
// process's exit); its scratch buffer is reused by the parser's later
// decodes and keeps the size of the largest sound. Thread: the owner's.
#include <cstdint>
#include <memory>

namespace zelo {

class JMWaveInfo;

class JMOggParser {
public:
  static constexpr int32_t kReadChunk = 44100;
  // A sound effect larger than this is cut here: a hostile or mistaken file
  // must not take the process's memory.
  static constexpr int64_t kMaxDecodedBytes = 64ll << 20;

  JMOggParser();
  // A new sound owned by the caller, or null (logged).
  JMWaveInfo* GetWaveInfo(const unsigned char* data, int32_t length);
  // 1, or 0 for no bytes or a length that is not positive.
  int appendData(const unsigned char* bytes, int32_t length);

  int32_t capacity() const { return m_capacity; }
  int32_t used() const { return m_used; }

private:
  std::unique_ptr<unsigned char[]> m_scratch;
  int32_t m_capacity = kReadChunk;
  int32_t m_used = 0;
};

} // namespace zelo
