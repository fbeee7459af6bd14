/*
 * Holds no state of its own: showing, moving and hiding each find the line among the parent's
 * subviews by its widget name, which is what keeps it to one line per parent.
 */
#include "BXLoadFailedLine.h"

#include "UIButton.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr const char* kLineName = "loadFailed";
} // namespace

const char* const BXLoadFailedLine::kText = "加载失败，点击重试";

UIView BXLoadFailedLine::find(UIView parent) { return parent.subviewNamed(kLineName); }

void BXLoadFailedLine::show(UIView parent, CGRect frame, std::function<void()> retry) {
  if (!parent) return;
  if (UIView shown = find(parent)) {
    shown.setFrame(frame);
    return;
  }
  UIButton line = UIButton::create(frame, kText);
  gtk_widget_set_name(line.widget(), kLineName);
  line.setTitleColor(UIColor::colorWithHexString("#666666"));
  GtkWidget* holder = parent.widget();
  line.addTarget([holder, retry = std::move(retry)] {
    std::function<void()> again = retry; // the line goes, with this handler
    // Hiding comes before asking again, so a retry that fails at once can show a new line instead
    // of finding this one.
    hide(UIView(holder));
    if (again) again();
  });
  parent.addSubview(line);
}

void BXLoadFailedLine::hide(UIView parent) {
  if (UIView shown = find(parent)) gtk_widget_destroy(shown.widget());
}

} // namespace zelo
