#pragma once
// Font descriptions by their exact font text: each text is parsed once and
// kept until the cache goes; nothing is evicted.
// Thread: script.
#include "FontInfo.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace zelo {

class FontInfoCache {
public:
  FontInfoCache() { m_infos.max_load_factor(1.0f); }

  // Never fails; a null text is the empty text.
  FontInfo* getFontInfo(const char* text);
  size_t size() const { return m_infos.size(); }

private:
  std::unordered_map<std::string, std::unique_ptr<FontInfo>> m_infos;
};

} // namespace zelo
