#pragma once
// A row of the VIP table: level and recharge amount, in the labels with the
// tags 10 and 11. The header row has its own colours. Thread: main.
#include "JMAccountJson.h"
#include "UIView.h"

namespace zelo {

class BXWelfareVipCell {
public:
  // Loads the layout "BXWelfareVipCell".
  static BXWelfareVipCell load();

  UIView view() const { return m_view; }
  void setDic(const JMJson& dic);
  void setIsFirst(bool isFirst);

private:
  UIView m_view;
};

} // namespace zelo
