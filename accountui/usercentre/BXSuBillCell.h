#pragma once
// A row of a ledger: time, remark and the amount with "+" for income or
// "-" for spending. Thread: main.
#include "JMAccountJson.h"
#include "UIView.h"

namespace zelo {

class BXSuBillCell {
public:
  static UIView make(const JMJson& dic, bool isGet);
};

} // namespace zelo
