#pragma once
// A row of the message centre: title, time, short text and the unread dot.
// Thread: main.
#include "BXUserMsgModel.h"
#include "UIView.h"

namespace zelo {

class BXUserMsgCell {
public:
  static UIView make(const BXUserMsgModel& model);
  static void setModel(UIView cell, const BXUserMsgModel& model);
};

} // namespace zelo
