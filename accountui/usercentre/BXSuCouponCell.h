#pragma once
// Rows of the coupon screens: a claimable coupon, and a held coupon whose
// background tells usable ("1") from unusable. Thread: main.
#include "BXSuCouponModel.h"
#include "UIView.h"

namespace zelo {

class BXSuCouponCell {
public:
  static UIView make(const BXSuCouponModel& model);
  static UIView makeHeld(const BXSuCouponModel& model, const std::string& status);
};

} // namespace zelo
