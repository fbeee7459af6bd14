#pragma once
// A row of the activities page: tag, title, date and picture of a post. The
// guides page's rows ("BXStrategyCell") are the same without the tag.
// Thread: main.
#include "JMAccountJson.h"
#include "UIView.h"

#include <string>

namespace zelo {

class BXActivityCell {
public:
  // Loads the layout of that name.
  static BXActivityCell load(const std::string& layout = "BXActivityCell");
  UIView view() const { return m_view; }
  void setDic(const JMJson& dic);

private:
  UIView m_view;
};

} // namespace zelo
