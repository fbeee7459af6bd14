#pragma once
// A row of the server-opening page: server name, opening day and hour, and
// whether it is open. Thread: main.
#include "JMAccountJson.h"
#include "UIView.h"

namespace zelo {

class BXServerCell {
public:
  // Loads the layout "BXServerCell".
  static BXServerCell load();
  UIView view() const { return m_view; }
  void setDic(const JMJson& dic);

private:
  UIView m_view;
};

} // namespace zelo
