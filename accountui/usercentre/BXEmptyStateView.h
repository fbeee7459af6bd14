#pragma once
// The picture and line a list page shows while it has no rows: a clear
// 200 x 120 view with "bx_tab_noPic.png" and the text below it.
// Thread: main.
#include "UIView.h"

#include <string>

namespace zelo {

class BXEmptyStateView {
public:
  static UIView create(const std::string& text);
};

} // namespace zelo
