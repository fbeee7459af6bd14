#pragma once
// A row of equal tab buttons (tags 1000, 1001, ...) with separators and a
// border; a tap recolours the row and tells the delegate the index.
//
// Thread: main.
#include "UIButton.h"

#include <functional>
#include <string>
#include <vector>

namespace zelo {

class BXTab : public UIView {
public:
  static constexpr int kFirstItemTag = 1000;

  BXTab(GtkWidget* widget = nullptr) : UIView(widget) {}
  static BXTab initWithFrame(CGRect frame, double lineWidth, const UIColor& lineColor);

  // titles holds at least one title.
  void setItemsWithTitle(const std::vector<std::string>& titles, const UIColor& normalItemColor,
                         const UIColor& selectItemColor, const UIColor& normalTitleColor,
                         const UIColor& selectTitleColor, double titleTextSize, int selectItemNumber);
  void clickedButton(UIButton button);
  void setTabStateIndex(int index);
  // Told the index from 0 on a tap.
  void setDelegate(std::function<void(BXTab, int)> didSelectedItemNumber);

  double lineWidth() const;
  UIColor lineColor() const;
};

} // namespace zelo
