/*
 * Gives a login card its widget tree and the helpers that style and wire it. The constructor loads
 * the layout or falls back to a blank view and takes its own reference, so a card can leave its
 * parent and come back; the destructor ends both. The styling helpers look a widget up by outlet
 * name and return an empty handle when the layout lacks it. requestCode sends through the account
 * platform and, on success, hands the button to the count down.
 */
#include "BXLoginPanel.h"

#include "BXClickCatcher.h"
#include "BXScreenHost.h"
#include "JMLooseRead.h"
#include "QZVMessage.h"

#include <gtk/gtk.h>

namespace zelo {

// Valid UTF-8 counts by character, so "剩余" gives 2 rather than 6; other text counts its bytes,
// because g_utf8_strlen needs valid input.
size_t bxCharacters(const std::string& text) {
  return g_utf8_validate(text.c_str(), -1, nullptr) ? g_utf8_strlen(text.c_str(), -1) : text.size();
}

BXLoginPanel::BXLoginPanel(const std::string& nib, CGRect frame) : m_view(UIView::ViewFromXib(nib)) {
  if (!m_view) {
    g_warning("BXLoginPanel: no layout %s", nib.c_str());
    m_view = UIView::create(frame);
  }
  // A new widget starts with a floating reference; sinking it makes that one the panel's, so
  // removal from a parent does not free the view.
  g_object_ref_sink(m_view.widget());
  m_view.setFrame(frame);
  m_view.setBackgroundColor(UIColor::whiteColor());
  BXClickCatcher::install(m_view);
}

BXLoginPanel::~BXLoginPanel() {
  // Destroy detaches the view from its parent and drops its children; the unref then gives back
  // the reference taken in the constructor.
  gtk_widget_destroy(m_view.widget());
  g_object_unref(m_view.widget());
}

JMAccountPlatform* BXLoginPanel::account() { return BXScreenHost::shared().account(); }

UITextField BXLoginPanel::field(const std::string& id) {
  UITextField field(outlet(id).widget());
  if (!field) return field;
  UITextField::adopt(field);
  field.setFont(UIFont::systemFontOfSize(14));
  field.setLayerBorderWidth(1, UIColor::colorWithHexString("#e5e5e5"));
  field.setLayerCornerRadius(4);
  return field;
}

UIButton BXLoginPanel::primaryButton(const std::string& id, std::function<void()> onTap) {
  UIButton button(outlet(id).widget());
  if (!button) return button;
  button.setFont(UIFont::systemFontOfSize(15));
  button.setTitleColor(UIColor::whiteColor());
  button.setBackgroundColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Normal);
  button.setBackgroundColor(UIColor::colorWithHexString("#A4C3FE"), UIControlState::Disabled);
  button.setLayerCornerRadius(4);
  button.addTarget(std::move(onTap));
  return button;
}

UIButton BXLoginPanel::link(const std::string& id, const std::string& colour, std::function<void()> onTap) {
  UIButton link(outlet(id).widget());
  if (!link) return link;
  link.setTitleColor(UIColor::colorWithHexString(colour));
  link.setFont(UIFont::systemFontOfSize(12));
  link.addTarget(std::move(onTap));
  return link;
}

UIButton BXLoginPanel::checkBox(const std::string& id, bool selected) {
  UIButton box = link(id, "#999999", nullptr);
  if (!box) return box;
  // The plain title is read before it is changed, since both states are built from it: the normal
  // one with ☐, the selected one with ☑.
  std::string title = box.title(UIControlState::Normal);
  box.setTitle("☐ " + title);
  box.setTitle("☑ " + title, UIControlState::Selected);
  box.setSelected(selected);
  GtkWidget* widget = box.widget();
  box.addTarget([widget] {
    UIButton b(widget);
    b.setSelected(!b.isSelected());
  });
  return box;
}

UILabel BXLoginPanel::label(const std::string& id, double size) {
  UILabel label(outlet(id).widget());
  if (!label) return label;
  label.setFont(UIFont::systemFontOfSize(size));
  label.setTextColor(UIColor::colorWithHexString("#333333"));
  return label;
}

UIButton BXLoginPanel::agreement(std::function<void()> onLink) {
  link("protocolLink", "#4988FD", std::move(onLink));
  return checkBox("protocolBtn", true);
}

void BXLoginPanel::toast(const std::string& text) const { QZVMessage::showMessage(text, m_view); }

void BXLoginPanel::chainFields(const std::vector<UITextField>& fields, UIButton submit) {
  // Written as i + 1 so that an empty list does not underflow; with two fields the first leads to
  // the second, and the second goes to the button below.
  for (size_t i = 0; i + 1 < fields.size(); ++i) {
    g_signal_connect(fields[i].widget(), "activate", G_CALLBACK(+[](GtkWidget* entry, GtkWidget* to) {
                       UIView(entry).endEditing();
                       gtk_widget_grab_focus(to);
                     }),
                     fields[i + 1].widget());
  }
  if (fields.empty()) return;
  // Enter in the last field is the panel's button, as in a dialog.
  g_signal_connect(fields.back().widget(), "activate", G_CALLBACK(+[](GtkWidget* entry, GtkWidget* button) {
                     UIView(entry).endEditing();
                     // An insensitive button is passed over, so Enter cannot send what a click
                     // could not; without a submit button the field just ends editing.
                     if (button && gtk_widget_is_sensitive(button)) gtk_button_clicked(GTK_BUTTON(button));
                   }),
                   submit.widget());
}

void BXLoginPanel::requestCode(BXCountDownButton& button, const std::string& phone, const std::string& type) {
  JMAccountPlatform* platform = account();
  if (!platform) return;
  auto weak = weak_from_this();
  // The count down belongs to the caller's panel, so the callbacks may use this pointer only after
  // weak.lock() shows that the panel still lives.
  BXCountDownButton* counter = &button;
  // The button's busy time ends before the count down disables it.
  busyControls().run("code", [&](BXBusyControls::Done done) {
    platform->login().getSdkCodeWithNumber(
        phone, std::string(), type,
        [weak, counter, done](const BXBaseResponse& reply) {
          done();
          auto self = weak.lock();
          if (!self) return;
          self->toast(JMLooseRead::text(reply.mesage).value_or(""));
          UIButton b = counter->button();
          b.setEnabled(false);
          // 30 is written here because the first tick comes a second later and already reports 29.
          b.setTitle("剩余30秒");
          counter->startWithSecond(
              30, [](int left) { return "剩余" + std::to_string(left) + "秒"; },
              [b]() mutable {
                b.setEnabled(true);
                return std::string("重新获取");
              });
        },
        [weak, counter, done](const JMJson& message) {
          done();
          auto self = weak.lock();
          if (!self) return;
          self->toast(JMLooseRead::text(message).value_or(""));
          counter->button().setEnabled(true);
          counter->button().setTitle("获取验证码");
        });
  }, button.button().widget());
}

} // namespace zelo
