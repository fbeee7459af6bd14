#pragma once
// The RIFF/WAVE entry of the sound-effect cache. Stateless. Thread: any.
#include <cstdint>

namespace zelo {

class JMWaveInfo;

class JMWaveParser {
public:
  static JMWaveParser* getInstance();
  // A new sound, owned by the caller, or null when the file is refused.
  JMWaveInfo* GetWaveInfo(const unsigned char* data, int32_t length);
};

} // namespace zelo
