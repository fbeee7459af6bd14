#pragma once
// The fixed list of emoji the comment input bar's emoji keyboard offers, in
// key order. In memory only. Thread: main.
#include "BXEmoji.h"

#include <string>
#include <vector>

namespace zelo {

class BXStickerDataManager {
public:
  static BXStickerDataManager& sharedInstance();

  // The escape texts, in key order.
  const std::vector<std::string>& dataSource() const { return m_dataSource; }
  const std::vector<BXEmoji>& allEmojis() const { return m_allEmojis; }

private:
  BXStickerDataManager();
  void initEmojis();

  std::vector<std::string> m_dataSource;
  std::vector<BXEmoji> m_allEmojis;
};

} // namespace zelo
