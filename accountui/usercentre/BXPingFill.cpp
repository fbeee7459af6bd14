/*
 * Draws a comment record into whichever layout it is given, finding the parts by id. fill sets the
 * texts and pictures, and adds the like count and badge only where the outlets name a count label.
 * liked updates the shared record and redraws just the like part, while prepare is a one-time step
 * that hooks the tap on the pay picture.
 */
#include "BXPingFill.h"

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <gtk/gtk.h>

#include <functional>

namespace zelo {

namespace {

constexpr double kPayNextToVip = 60;
constexpr double kPayAlone = 5;

UILabel label(UIView root, const char* id) { return UILabel(root.viewWithId(id).widget()); }
UIImageView imageView(UIView root, const char* id) { return UIImageView(root.viewWithId(id).widget()); }

void fillGood(UIView root, const BXPingModel& model, const BXPingFill::Outlets& outlets) {
  label(root, outlets.goodCount).setText(std::to_string(model.good));
  imageView(root, outlets.goodIcon)
      .setImage(UIImage::sdkImageNamed("bx_tab_ping_good" + std::to_string(static_cast<int>(model.isgood)) + ".png"));
  // Once isgood is not 0 the button is off, so a liked record can't be liked again from here.
  UIButton(root.viewWithId("goodBtn").widget()).setEnabled(model.isgood == 0);
}

void fillBadge(UIView root, const BXPingModel& model, const BXPingFill::Outlets& outlets) {
  UIView gold = root.viewWithId("goldView");
  if (model.level < 1) {
    gold.setHidden(true);
    return;
  }
  // The same view can be filled again with another record, so a badge hidden by an earlier level 0
  // has to be shown explicitly.
  gold.setHidden(false);
  imageView(root, outlets.goldPic)
      .setImage(UIImage::sdkImageNamed("bx_tab_ping_gold" + std::to_string(model.level) + ".png"));
  UILabel goldL = label(root, "goldL");
  goldL.setText("奖励" + model.goldcoin + "金币");
  goldL.setTextColor(UIColor::colorWithHexString(model.level == 1 ? "#6137E7" : "#e6a04d"));
}

void fillPictures(UIView root, const BXPingModel& model) {
  UIImageView vip = imageView(root, "vipPic");
  vip.setHidden(model.vippic.empty());
  if (!model.vippic.empty()) vip.setGameIconWithUrlStr(model.vippic, "");
  UIImageView pay = imageView(root, "payPic");
  // The type checks come first because reading a non-string JSON value as a string throws.
  std::string payUrl = model.paypic.is_object() && model.paypic.contains("pic") && model.paypic["pic"].is_string()
                           ? model.paypic["pic"].get<std::string>()
                           : "";
  // True for JSON null as well as for an empty object or array.
  if (model.paypic.empty()) {
    pay.setHidden(true);
    return;
  }
  pay.setHidden(false);
  // payPicLeft: the pay-rank picture's distance from the VIP picture's place.
  double payPicLeft = vip.isHidden() ? kPayAlone : kPayNextToVip;
  g_object_set_data(G_OBJECT(pay.widget()), "payPicLeft", GINT_TO_POINTER(static_cast<int>(payPicLeft)));
  pay.setX(vip.x() + payPicLeft);
  pay.setGameIconWithUrlStr(payUrl, "");
}

} // namespace

void BXPingFill::fill(UIView root, const BXPingModel& model, const Outlets& outlets) {
  UIImageView icon = imageView(root, "iconView");
  if (model.avatar.empty()) {
    icon.setImage(UIImage::sdkImageNamed("bx_noPic.png"));
  } else {
    icon.setGameIconWithUrlStr(model.avatar, "bx_noPic.png");
  }
  label(root, "nameL").setText(model.full_name);
  label(root, "timeL").setText(model.createtime);
  label(root, "showL").setText(model.content);
  if (outlets.goodCount) {
    fillGood(root, model, outlets);
    fillBadge(root, model, outlets);
  }
  fillPictures(root, model);
}

void BXPingFill::liked(UIView root, BXPingModel& model, const Outlets& outlets) {
  // The record changes before the redraw, which reads it: 5 likes become 6, the icon switches to
  // "bx_tab_ping_good1.png" and the button goes off.
  model.isgood = 1;
  model.good += 1;
  fillGood(root, model, outlets);
}

void BXPingFill::prepare(UIView root, const Outlets& outlets, std::function<void()> openRules) {
  (void)outlets;
  UIView pay = root.viewWithId("payPic");
  if (!pay) return;
  // A plain GTK widget gets no button events unless it asks for them, and the gesture would never
  // fire.
  gtk_widget_add_events(pay.widget(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  GtkGesture* tap = gtk_gesture_multi_press_new(pay.widget());
  // The copy lives on the heap because the signal outlasts this call; the closure's destroy notify
  // deletes it.
  auto* action = new std::function<void()>(std::move(openRules));
  // In GTK 3 a widget does not own its gestures, so the reference is stored on the widget and
  // dropped along with it.
  g_object_set_data_full(G_OBJECT(pay.widget()), "bx-tap", tap, g_object_unref);
  g_signal_connect_data(tap, "released", G_CALLBACK(+[](GtkGestureMultiPress*, int, double, double, gpointer data) {
                          (*static_cast<std::function<void()>*>(data))();
                        }),
                        action, +[](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
                        GConnectFlags(0));
}

} // namespace zelo
