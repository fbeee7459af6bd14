#pragma once
// The games the player booked ("我的预约"). Thread: main.
#include "BXSuOrderVC.h"

namespace zelo {

class BXSuMyOrderVC : public BXSuOrderVC {
public:
  BXSuMyOrderVC() : BXSuOrderVC(true) {}
};

} // namespace zelo
