/*
 * Builds a row of equal-width buttons on a plain view and keeps the row's colours, line width and
 * delegate in a record on the widget, so handles to the same widget share them. A tap runs
 * clickedButton, which recolours the row and then calls the delegate, while setTabStateIndex
 * recolours without telling the delegate. The selected index is not stored; it shows only in the
 * colours last applied.
 */
#include "BXTab.h"

#include "BXViewProps.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr const char* kTabKey = "bx-tab";

struct TabProps {
  double lineWidth = 0;
  UIColor lineColour;
  UIColor normalItem, selectItem, normalTitle, selectTitle;
  std::function<void(BXTab, int)> delegate;
};

TabProps& tabProps(GtkWidget* widget) { return bxWidgetRecord<TabProps>(widget, kTabKey); }

void recolour(BXTab tab, int selectedTag) {
  const TabProps& props = tabProps(tab.widget());
  GList* children = gtk_container_get_children(GTK_CONTAINER(tab.widget()));
  for (GList* it = children; it; it = it->next) {
    UIButton item(GTK_WIDGET(it->data));
    // The separator lines are children of the tab too. They get no item tag, so this test passes
    // over them and they keep the line colour.
    if (item.tag() < BXTab::kFirstItemTag || !GTK_IS_BUTTON(item.widget())) continue;
    bool selected = item.tag() == selectedTag;
    item.setTitleColor(selected ? props.selectTitle : props.normalTitle);
    item.setBackgroundColor(selected ? props.selectItem : props.normalItem, UIControlState::Normal);
  }
  g_list_free(children);
}
} // namespace

BXTab BXTab::initWithFrame(CGRect frame, double lineWidth, const UIColor& lineColor) {
  BXTab tab(UIView::create(frame).widget());
  tab.setClipsToBounds(true);
  tab.setLayerBorderWidth(lineWidth, lineColor);
  TabProps& props = tabProps(tab.widget());
  props.lineWidth = lineWidth;
  props.lineColour = lineColor;
  return tab;
}

void BXTab::setItemsWithTitle(const std::vector<std::string>& titles, const UIColor& normalItemColor,
                              const UIColor& selectItemColor, const UIColor& normalTitleColor,
                              const UIColor& selectTitleColor, double titleTextSize, int selectItemNumber) {
  if (!widget() || titles.empty()) return;
  TabProps& props = tabProps(widget());
  props.normalItem = normalItemColor;
  props.selectItem = selectItemColor;
  props.normalTitle = normalTitleColor;
  props.selectTitle = selectTitleColor;
  // A 300 wide tab with three titles gives items 100 wide at x 0, 100 and 200.
  double w = width() / static_cast<double>(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    UIButton item = UIButton::create({w * static_cast<double>(i), 0, w, height()}, titles[i]);
    item.setFont(UIFont::systemFontOfSize(titleTextSize));
    item.setTag(kFirstItemTag + static_cast<int>(i));
    GtkWidget* tab = widget();
    item.addTarget([tab, item] { BXTab(tab).clickedButton(item); });
    addSubview(item);
  }
  recolour(*this, kFirstItemTag + selectItemNumber);
  // There is one line fewer than there are titles, each centred on the edge between two items:
  // with w 100 and a line width of 2 the first starts at 99.
  for (size_t i = 0; i + 1 < titles.size(); ++i) {
    UIView line = UIView::create({w * static_cast<double>(i + 1) - props.lineWidth / 2, 0, props.lineWidth, height()});
    line.setBackgroundColor(props.lineColour);
    addSubview(line);
  }
}

void BXTab::clickedButton(UIButton button) {
  if (!widget()) return;
  recolour(*this, button.tag());
  // Runs from a copy, so the delegate may call setDelegate without destroying the function that is
  // still executing.
  std::function<void(BXTab, int)> delegate = tabProps(widget()).delegate;
  if (delegate) delegate(*this, button.tag() - kFirstItemTag);
}

void BXTab::setTabStateIndex(int index) {
  if (widget()) recolour(*this, index + kFirstItemTag);
}

void BXTab::setDelegate(std::function<void(BXTab, int)> didSelectedItemNumber) {
  if (widget()) tabProps(widget()).delegate = std::move(didSelectedItemNumber);
}

double BXTab::lineWidth() const { return widget() ? tabProps(widget()).lineWidth : 0; }
UIColor BXTab::lineColor() const { return widget() ? tabProps(widget()).lineColour : UIColor{}; }

} // namespace zelo
