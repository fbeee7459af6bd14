/*
 * Parses a font text on its first lookup only; map growth never moves a FontInfo, so returned
 * pointers stay valid.
 */
#include "FontInfoCache.h"

namespace zelo {

FontInfo* FontInfoCache::getFontInfo(const char* text) {
  std::string key = text ? text : "";
  auto found = m_infos.find(key);
  if (found != m_infos.end()) return found->second.get();
  auto info = std::make_unique<FontInfo>();
  info->parse(key.c_str());
  FontInfo* result = info.get();
  m_infos.emplace(std::move(key), std::move(info));
  return result;
}

} // namespace zelo
