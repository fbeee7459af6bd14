/*
 * Loads a WAVE file into a new JMWaveInfo and passes ownership to the caller.
 */
#include "JMWaveParser.h"

#include "JMWaveInfo.h"

#include <memory>

namespace zelo {

JMWaveParser* JMWaveParser::getInstance() {
  static JMWaveParser parser;
  return &parser;
}

JMWaveInfo* JMWaveParser::GetWaveInfo(const unsigned char* data, int32_t length) {
  auto info = std::make_unique<JMWaveInfo>();
  // On failure the unique_ptr frees the partly filled sound.
  return info->LoadData(data, length) ? info.release() : nullptr;
}

} // namespace zelo
