#pragma once
// A row of the sub-account list: the nickname, a "last login" mark, and an
// unfold button that shows the role, level and server. The button hands
// the row and its new state to the list, which keeps it in the row's model
// and redraws the row at its new height. Thread: main.
#include "BXSuSubNameModel.h"
#include "UIView.h"

#include <functional>

namespace zelo {

class BXSuSuNameCell {
public:
  static constexpr double kFoldedHeight = 66;
  static constexpr double kUnfoldedHeight = 96;

  static UIView make(const BXSuSubNameModel& model, int row, std::function<void(int row, bool show)> doRefreshBlock);
  static void setBtnIsShow(UIView cell, bool show);
};

} // namespace zelo
