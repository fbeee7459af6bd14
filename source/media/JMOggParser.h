#pragma once
// Decodes a whole Ogg Vorbis file from memory to 16-bit signed little-endian
// PCM through vorbisfile. One process-wide instance whose scratch buffer is
// reused by every decode and keeps the size of the largest sound. Thread:
// any; decodes take turns on the scratch under a lock (the program decodes
// on one worker, so they never wait).
#include <cstdint>
#include <memory>
#include <mutex>

namespace zelo {

class JMWaveInfo;

class JMOggParser {
public:
  static constexpr int32_t kReadChunk = 44100;
  // A sound effect larger than this is cut here: a hostile or mistaken file
  // must not take the process's memory.
  static constexpr int64_t kMaxDecodedBytes = 64ll << 20;

  static JMOggParser* getInstance();
  // A new sound owned by the caller, or null (logged).
  JMWaveInfo* GetWaveInfo(const unsigned char* data, int32_t length);
  // 1, or 0 for no bytes or a length that is not positive. Thread: the
  // decoding one, or any while no decode runs.
  int appendData(const unsigned char* bytes, int32_t length);

  int32_t capacity() const { return m_capacity; }
  int32_t used() const { return m_used; }

private:
  JMOggParser();

  std::mutex m_decodeMutex;
  std::unique_ptr<unsigned char[]> m_scratch;
  int32_t m_capacity = kReadChunk;
  int32_t m_used = 0;
};

} // namespace zelo
