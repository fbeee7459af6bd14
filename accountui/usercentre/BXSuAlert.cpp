/*
 * Shows a dimmed screen with a centred box and reports one answer. viewDidLoad stacks title,
 * message, field and buttons downwards with a running y, and viewDidLayoutSubviews then keeps the
 * box centred. Button clicks, Enter and Escape all end in tap, where m_answered lets only the
 * first one through.
 */
#include "BXSuAlert.h"

#include "BXClickCatcher.h"
#include "UIButton.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {
constexpr double kBoxWidth = 270;
} // namespace

BXSuAlert::BXSuAlert(std::string title, std::string message, std::vector<Action> actions, bool hasField,
                     std::string placeholder)
    : m_title(std::move(title)), m_message(std::move(message)), m_placeholder(std::move(placeholder)),
      m_actions(std::move(actions)), m_hasField(hasField) {
  // The screen beneath has to stay visible through the translucent background.
  modalPresentationStyle = UIModalPresentationStyle::OverFullScreen;
}

void BXSuAlert::viewDidLoad() {
  UIView root = view();
  root.setBackgroundColor(UIColor::colorWithRGBA(0, 0, 0, 0.4f));
  // A click on the box's blank part or beside it leaves the field with the
  // keys.
  BXClickCatcher::install(root);
  // The height stays 0 until the contents are stacked and their total is known.
  m_box = UIView::create({0, 0, kBoxWidth, 0});
  m_box.setBackgroundColor(UIColor::whiteColor());
  m_box.setLayerCornerRadius(12);
  double y = 20;
  UILabel title = UILabel::create({16, y, kBoxWidth - 32, 22}, m_title);
  title.setFont(UIFont::systemFontOfSize(17, 600));
  title.setTextAlignment(NSTextAlignment::Center);
  m_box.addSubview(title);
  y += 26;
  if (!m_message.empty()) {
    // Measured with the same width and font size the label gets below; change them together or the
    // text is cut off or leaves a gap.
    double height = UIView::getLabelHeightByWidth(kBoxWidth - 32, m_message, 13);
    UILabel message = UILabel::create({16, y, kBoxWidth - 32, height}, m_message);
    message.setNumberOfLines(0);
    message.setFont(UIFont::systemFontOfSize(13));
    message.setTextAlignment(NSTextAlignment::Center);
    m_box.addSubview(message);
    y += height + 8;
  }
  if (m_hasField) {
    m_field = gtk_entry_new();
    gtk_widget_set_name(m_field, "alertField");
    gtk_entry_set_placeholder_text(GTK_ENTRY(m_field), m_placeholder.c_str());
    // Enter in the field is the confirmation (Escape goes on to the alert).
    g_signal_connect(m_field, "activate", G_CALLBACK(+[](GtkEntry*, gpointer self) {
                       static_cast<BXSuAlert*>(self)->returnPressed();
                     }),
                     this);
    // The field takes the typing as the alert shows.
    g_signal_connect(m_field, "map", G_CALLBACK(+[](GtkWidget* field, gpointer) { gtk_widget_grab_focus(field); }),
                     nullptr);
    gtk_widget_show(m_field);
    UIView field(m_field);
    field.setFrame({16, y, kBoxWidth - 32, 30});
    m_box.addSubview(field);
    y += 40;
  }
  // Buttons share the box evenly, so two get 135 each; the test avoids dividing by zero when there
  // are no actions.
  double buttonWidth = m_actions.empty() ? 0 : kBoxWidth / static_cast<double>(m_actions.size());
  for (size_t i = 0; i < m_actions.size(); ++i) {
    UIButton button = UIButton::create({buttonWidth * static_cast<double>(i), y + 8, buttonWidth, 44},
                                       m_actions[i].title);
    gtk_widget_set_name(button.widget(), ("alertButton" + std::to_string(i)).c_str());
    button.setTitleColor(UIColor::colorWithHexString("#007AFF"));
    button.addTarget([this, i] { tap(i); });
    m_box.addSubview(button);
  }
  // 52 is the 8 gap above the buttons plus their height of 44. With neither message nor field, y
  // is 46 and the box 98 high.
  m_box.setHeight(y + 52);
  root.addSubview(m_box);
}

void BXSuAlert::viewDidLayoutSubviews() {
  // A layout pass may come before viewDidLoad has made the box.
  if (!m_box) return;
  UIView root = view();
  m_box.setCenter({root.width() / 2, root.height() / 2});
}

std::string BXSuAlert::fieldText() const { return m_field ? gtk_entry_get_text(GTK_ENTRY(m_field)) : ""; }

// Searches from the back for the last action that does not cancel: for Cancel, Delete, OK it taps
// index 2. Returns false, leaving the key unhandled, when every action cancels or there is none.
bool BXSuAlert::returnPressed() {
  for (size_t i = m_actions.size(); i-- > 0;)
    if (!m_actions[i].cancels) {
      tap(i);
      return true;
    }
  return false;
}

// Taps the first cancelling action. A single button counts as one even when not flagged, so an
// alert with only an OK button still closes on Escape.
bool BXSuAlert::escapePressed() {
  for (size_t i = 0; i < m_actions.size(); ++i)
    if (m_actions[i].cancels || m_actions.size() == 1) {
      tap(i);
      return true;
    }
  return false;
}

// The action and the field's text are copied before the dismissal, and keep holds the alert alive
// until the action returns, since closing may drop the last other reference. The alert must
// therefore be owned by a shared_ptr. Setting m_answered first stops a second tap from a click, a
// key or the action itself.
void BXSuAlert::tap(size_t index) {
  if (index >= m_actions.size() || m_answered) return;
  m_answered = true;
  auto run = m_actions[index].run;
  std::string text = fieldText();
  auto keep = shared_from_this();
  dismissViewControllerAnimated(true);
  if (run) run(text);
}

} // namespace zelo
