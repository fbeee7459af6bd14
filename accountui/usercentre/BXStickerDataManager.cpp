/*
 * Holds one shared list of emoji, built on the first call of sharedInstance. The constructor
 * stores the escape texts and then derives a picture entry from each, so the entry at an index in
 * allEmojis belongs to the text at the same index in dataSource.
 */
#include "BXStickerDataManager.h"

#include "NSStringEmoji.h"

namespace zelo {

BXStickerDataManager& BXStickerDataManager::sharedInstance() {
  static BXStickerDataManager instance;
  return instance;
}

BXStickerDataManager::BXStickerDataManager()
    : m_dataSource{
          "\\uD83D\\uDE20", "\\uD83D\\uDE29", "\\uD83D\\uDE32", "\\uD83D\\uDE1E", "\\uD83D\\uDE35",
          "\\uD83D\\uDE30", "\\uD83D\\uDE0B", "\\uD83D\\uDE1D", "\\uD83D\\uDE1C", "\\uD83D\\uDE24",
          "\\uD83D\\uDE0D", "\\uD83D\\uDE12", "\\uD83D\\uDE18", "\\uD83D\\uDE1A", "\\uD83D\\uDE37",
          "\\uD83D\\uDE33", "\\uD83D\\uDE03", "\\uD83D\\uDE05", "\\uD83D\\uDE22", "\\uD83D\\uDE04",
          "\\uD83D\\uDE0A", "\\uD83D\\uDE01", "\\uD83D\\uDE06", "\\uD83D\\uDE2D", "\\uD83D\\uDE28",
          "\\uD83D\\uDE23", "\\uD83D\\uDE21", "\\uD83D\\uDE0C", "\\uD83D\\uDE16", "\\uD83D\\uDE25",
          "\\uD83D\\uDE13", "\\uD83D\\uDE0F", "\\uD83D\\uDE2A", "\\uD83D\\uDE31", "\\uD83D\\uDE14",
          "\\uD83D\\uDE2B", "\\uD83D\\uDE09"} {
  initEmojis();
}

void BXStickerDataManager::initEmojis() {
  // Starting from empty keeps the two lists equally long even if this runs again.
  m_allEmojis.clear();
  for (const std::string& escaped : m_dataSource) m_allEmojis.push_back({NSStringEmoji::emojiImage(escaped), escaped});
}

} // namespace zelo
