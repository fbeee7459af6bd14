#include "BXAlertView.h"

#include "UIButton.h"
#include "UILabel.h"

#include <gtk/gtk.h>

#include <memory>

namespace zelo {

UIView BXAlertView::show(UIViewController& presenter, const std::string& title, const std::string& message,
                         const std::string& placeholder, std::vector<Action> actions, bool withField) {
  UIView root = presenter.view();
  GtkWidget* catcher = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(catcher), FALSE);
  gtk_widget_set_name(catcher, "BXAlertView");
  UIView cover = UIView::create(root.bounds());
  cover.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.4f));
  gtk_container_add(GTK_CONTAINER(catcher), cover.widget());
  UIView(catcher).setFrame(root.bounds());

  double width = 270, y = 16;
  UIView box = UIView::create({0, 0, width, 0});
  box.setBackgroundColor(UIColor::fromHexValue(0xF2F2F2));
  box.setLayerCornerRadius(12);
  UILabel titleL = UILabel::create({10, y, width - 20, 22}, title);
  titleL.setFont(UIFont::boldSystemFontOfSize(17));
  titleL.setTextAlignment(NSTextAlignment::Center);
  box.addSubview(titleL);
  y += 26;
  if (!message.empty()) {
    UILabel messageL = UILabel::create({16, y, width - 32, 0}, message);
    gtk_widget_set_name(messageL.widget(), "message");
    messageL.setNumberOfLines(0);
    messageL.setFont(UIFont::systemFontOfSize(13));
    messageL.setTextAlignment(NSTextAlignment::Center);
    messageL.setHeight(messageL.intrinsicContentSize().height);
    box.addSubview(messageL);
    y += messageL.height() + 8;
  }
  auto field = std::make_shared<UITextField>();
  if (withField) {
    *field = UITextField::create({16, y, width - 32, 30}, placeholder);
    gtk_widget_set_name(field->widget(), "alertField");
    field->setBackgroundColor(UIColor::whiteColor());
    box.addSubview(*field);
    y += 40;
  }
  y += 8;
  double buttonWidth = width / static_cast<double>(std::max<size_t>(1, actions.size()));
  for (size_t i = 0; i < actions.size(); ++i) {
    UIButton button = UIButton::create({buttonWidth * static_cast<double>(i), y, buttonWidth, 44}, actions[i].title);
    gtk_widget_set_name(button.widget(), actions[i].title.c_str());
    button.setTitleColor(UIColor::colorWithHexString("#4988FD"));
    auto handler = actions[i].handler;
    button.addTarget([catcher, field, handler] {
      std::string text = field->widget() ? field->text() : std::string();
      // The button is inside the alert it closes: the handler runs after.
      g_object_ref(catcher);
      gtk_widget_destroy(catcher);
      g_object_unref(catcher);
      if (handler) handler(text);
    });
    box.addSubview(button);
  }
  box.setHeight(y + 44);
  box.setCenter({root.width() / 2, root.height() / 2});
  cover.addSubview(box);
  root.addSubview(UIView(catcher));
  return UIView(catcher);
}

} // namespace zelo
