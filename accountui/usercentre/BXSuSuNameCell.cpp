/*
 * Builds one sub-account row from its model and switches it between folded and unfolded. make
 * fills the labels, sets the starting state through setBtnIsShow and then attaches the click
 * handler. A click redraws the cell through the same setBtnIsShow and then reports the row and its
 * new state to the caller.
 */
#include "BXSuSuNameCell.h"

#include "BXSuUi.h"
#include "JMLooseRead.h"

#include <gtk/gtk.h>

namespace zelo {

UIView BXSuSuNameCell::make(const BXSuSubNameModel& model, int row,
                            std::function<void(int row, bool show)> doRefreshBlock) {
  UIView cell = UIView::ViewFromXib("BXSuSuNameCell");
  if (!cell) cell = UIView::create({});
  cell.setLayerBorderWidth(1, UIColor::colorWithHexString("#6137E7"));
  BXSuUi::setImage(cell, "btnImage", UIImage::sdkImageNamed("bx_su_subArrow.png"));
  BXSuUi::setText(cell, "nameL", model.nickname);
  BXSuUi::setVisible(cell, "lastL", JMLooseRead::boolean(JMJson(model.lasttime)));
  BXSuUi::setText(cell, "roleL", "角色名：" + model.rolename);
  BXSuUi::setText(cell, "levelL", "等级：" + model.rolelevel);
  BXSuUi::setText(cell, "serverL", "区服：" + model.zonename);
  setBtnIsShow(cell, model.isShow);
  BXSuUi::onClick(cell, "btn", [cell, row, doRefreshBlock] {
    // GTK flips a toggle button before click handlers run, so this reads the state after the
    // click.
    bool show = BXSuUi::isActive(cell, "btn");
    setBtnIsShow(cell, show);
    if (doRefreshBlock) doRefreshBlock(row, show);
  });
  return cell;
}

void BXSuSuNameCell::setBtnIsShow(UIView cell, bool show) {
  GtkWidget* button = cell.viewWithId("btn").widget();
  if (button && GTK_IS_TOGGLE_BUTTON(button)) {
    // Setting the active state makes GTK 3 emit clicked if the state changes, which would run the
    // handler from make and report a change nobody clicked. Handlers are matched by signal id
    // alone, so those connected to clicked are all held back during the call.
    g_signal_handlers_block_matched(button, G_SIGNAL_MATCH_ID, g_signal_lookup("clicked", GTK_TYPE_BUTTON), 0,
                                    nullptr, nullptr, nullptr);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), show);
    g_signal_handlers_unblock_matched(button, G_SIGNAL_MATCH_ID, g_signal_lookup("clicked", GTK_TYPE_BUTTON), 0,
                                      nullptr, nullptr, nullptr);
  }
  if (UIView image = cell.viewWithId("btnImage")) {
    UIImage arrow = UIImage::sdkImageNamed(show ? "bx_login_subArrow.png" : "bx_su_subArrow.png");
    // If the unfolded arrow is missing the folded one is used, and the quarter turn below still
    // tells the two states apart.
    if (!arrow) arrow = UIImage::sdkImageNamed("bx_su_subArrow.png");
    if (show && arrow.pixbuf()) {
      GdkPixbuf* turned = gdk_pixbuf_rotate_simple(arrow.pixbuf(), GDK_PIXBUF_ROTATE_CLOCKWISE);
      arrow = UIImage(turned);
    }
    BXSuUi::setImage(cell, "btnImage", arrow);
  }
  if (UIView titles = cell.viewWithId("titlesView")) titles.setHidden(!show);
}

} // namespace zelo
