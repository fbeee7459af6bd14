#pragma once
// How a comment record fills a comment row or the thread header (and,
// without like and badge, a reply row): picture, name, time, text, like
// count and state, level badge, VIP and pay-rank pictures. The outlets'
// ids differ between the layouts; the rules do not. Thread: main.
#include "BXPingModel.h"
#include "UIView.h"

#include <functional>

namespace zelo {

// The ids of the like count, like icon and badge picture in a layout.
struct BXPingOutlets {
  const char* goodCount = nullptr; // null: no like button or badge
  const char* goodIcon = nullptr;
  const char* goldPic = nullptr;
};

class BXPingFill {
public:
  using Outlets = BXPingOutlets;
  static constexpr Outlets kRow{"numberL", "goodIcon", "goldPicView"};
  static constexpr Outlets kHead{"goodL", "goodPic", "goldPic"};
  static constexpr Outlets kReply{};

  static void fill(UIView root, const BXPingModel& model, const Outlets& outlets);
  // The like went through: the button goes off, the count and icon follow.
  static void liked(UIView root, BXPingModel& model, const Outlets& outlets);
  // Makes the pay-rank picture open the title-rules page; run once when the
  // layout loads.
  static void prepare(UIView root, const Outlets& outlets, std::function<void()> openRules);
};

} // namespace zelo
