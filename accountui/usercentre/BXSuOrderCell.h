#pragma once
// A row of the bookings lists: icon, name, a line of welfare, size and
// players, up to three welfare tags (labels 10 to 12) and the box app's
// discount tag. Thread: main.
#include "BXSuOrderModel.h"
#include "UIView.h"

namespace zelo {

class BXSuOrderCell {
public:
  static UIView make(const BXSuOrderModel& model);
};

} // namespace zelo
