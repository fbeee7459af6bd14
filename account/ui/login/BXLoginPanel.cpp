/*
 * Builds the view and styled widgets that the login panels are made of, and runs the SMS code
 * request they share. The add methods create a widget, name it so that outlet() can find it, put
 * it into the view and return a handle for further styling. Requests go through account(), which
 * may be null, and their replies reach the panel through a weak pointer. A panel must therefore be
 * owned by a shared_ptr before it sends one.
 */
#include "BXLoginPanel.h"

#include "BXScreenHost.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

#include <gtk/gtk.h>

namespace zelo {

size_t bxCharacters(const std::string& text) {
  // Text that isn't valid UTF-8 is counted in bytes instead. "用户" is 6 bytes but 2 characters,
  // which matters for the length checks of the panels.
  return g_utf8_validate(text.c_str(), -1, nullptr) ? g_utf8_strlen(text.c_str(), -1) : text.size();
}

BXLoginPanel::BXLoginPanel(CGRect frame) : m_view(UIView::create(frame)) {
  // The panel holds its own reference, so removeFromSuperview() takes the view off the screen
  // without ending it and the panel can be shown again.
  g_object_ref_sink(m_view.widget());
  m_view.setBackgroundColor(UIColor::whiteColor());
}

BXLoginPanel::~BXLoginPanel() {
  // Destroying first takes the widget out of its parent and drops its signal handlers; the unref
  // then gives back the reference taken in the constructor.
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

JMAccountPlatform* BXLoginPanel::account() { return BXScreenHost::shared().account(); }

UITextField BXLoginPanel::addField(const std::string& id, CGRect frame, const std::string& placeholder, bool secure) {
  UITextField field = UITextField::create(frame, placeholder);
  gtk_widget_set_name(field.widget(), id.c_str());
  field.setFont(UIFont::systemFontOfSize(14));
  field.setSecureTextEntry(secure);
  field.setLayerBorderWidth(1, UIColor::colorWithHexString("#e5e5e5"));
  field.setLayerCornerRadius(4);
  m_view.addSubview(field);
  return field;
}

UIButton BXLoginPanel::addButton(const std::string& id, CGRect frame, const std::string& title) {
  UIButton button = UIButton::create(frame, title);
  gtk_widget_set_name(button.widget(), id.c_str());
  button.setFont(UIFont::systemFontOfSize(15));
  button.setBackgroundColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Normal);
  button.setBackgroundColor(UIColor::colorWithHexString("#A4C3FE"), UIControlState::Disabled);
  button.setLayerCornerRadius(4);
  m_view.addSubview(button);
  return button;
}

UILabel BXLoginPanel::addLabel(const std::string& id, CGRect frame, const std::string& text, double size) {
  UILabel label = UILabel::create(frame, text);
  gtk_widget_set_name(label.widget(), id.c_str());
  label.setFont(UIFont::systemFontOfSize(size));
  label.setTextColor(UIColor::colorWithHexString("#333333"));
  m_view.addSubview(label);
  return label;
}

UIButton BXLoginPanel::addLink(const std::string& id, CGRect frame, const std::string& title,
                               const std::string& colour, std::function<void()> onTap) {
  // Starts as a full button and then overrides the colours and font, so these calls have to follow
  // addButton().
  UIButton link = addButton(id, frame, title);
  link.setBackgroundColor(UIColor::clearColor(), UIControlState::Normal);
  link.setTitleColor(UIColor::colorWithHexString(colour));
  link.setFont(UIFont::systemFontOfSize(12));
  link.addTarget(std::move(onTap));
  return link;
}

UIButton BXLoginPanel::addAgreement(double y, std::function<void()> onLink) {
  UIButton box = addCheckBox("protocolBtn", {20, y, 140, 24}, "我已阅读并同意", true);
  addLink("protocolLink", {160, y, 80, 24}, "《用户协议》", "#4988FD", std::move(onLink));
  return box;
}

// The mark is part of the title: the normal and selected states have a title each, and flipping
// the selection swaps ☐ for ☑.
UIButton BXLoginPanel::addCheckBox(const std::string& id, CGRect frame, const std::string& title, bool selected) {
  UIButton box = UIButton::create(frame, "☐ " + title);
  gtk_widget_set_name(box.widget(), id.c_str());
  box.setFont(UIFont::systemFontOfSize(12));
  box.setTitle("☑ " + title, UIControlState::Selected);
  box.setTitleColor(UIColor::colorWithHexString("#999999"));
  box.setSelected(selected);
  GtkWidget* widget = box.widget();
  box.addTarget([widget] {
    UIButton b(widget);
    b.setSelected(!b.isSelected());
  });
  m_view.addSubview(box);
  return box;
}

void BXLoginPanel::toast(const std::string& text) const { QZVMessage::showMessage(text, m_view); }

// Connects neighbours by plain widget pointers, so the fields should belong to the same panel and
// live equally long. With two fields, the first hands the focus to the second; the second gets
// null and just ends editing.
void BXLoginPanel::chainFields(const std::vector<UITextField>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    GtkWidget* next = i + 1 < fields.size() ? fields[i + 1].widget() : nullptr;
    g_signal_connect(fields[i].widget(), "activate", G_CALLBACK(+[](GtkWidget* entry, GtkWidget* to) {
                       UIView(entry).endEditing();
                       if (to) gtk_widget_grab_focus(to);
                     }),
                     next);
  }
}

// The button must be a member of this panel, because the replies reach it through a plain pointer
// that is good for as long as the panel lives. Without a platform nothing is sent and nothing is
// shown.
void BXLoginPanel::requestCode(BXCountDownButton& button, const std::string& phone, const std::string& type) {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  auto weak = weak_from_this();
  BXCountDownButton* counter = &button;
  platform->login().getSdkCodeWithNumber(
      phone, std::string(), type,
      [weak, counter](const BXBaseResponse& reply) {
        // Locking comes before any use of counter, which points into the panel.
        auto self = weak.lock();
        if (!self) return;
        self->toast(JMLooseRead::text(reply.mesage).value_or(""));
        UIButton b = counter->button();
        b.setEnabled(false);
        // Sets the first title by hand, with the same wording the countdown produces for 30.
        b.setTitle("剩余30秒");
        counter->startWithSecond(
            30, [](int left) { return "剩余" + std::to_string(left) + "秒"; },
            [b]() mutable {
              b.setEnabled(true);
              return std::string("重新获取");
            });
      },
      [weak, counter](const JMJson& message) {
        auto self = weak.lock();
        if (!self) return;
        self->toast(JMLooseRead::text(message).value_or(""));
        // After a failure the button is usable at once, with no countdown, so the user can try
        // again.
        counter->button().setEnabled(true);
        counter->button().setTitle("获取验证码");
      });
}

} // namespace zelo
