/*
 * Shows a notice in a white panel over a dimmed screen, with a scrolling read-only text and one
 * button. The widgets come into being in viewDidLoad(), and the text lives in the text view's
 * buffer rather than in a field. The button merely reports to noticeHiddenBlock, so taking the
 * notice off the screen is up to that block.
 */
#include "BXNoticeVC.h"

#include "UIButton.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

void BXNoticeVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  UIView root = view();
  root.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.4f));
  // Keeps a margin on small screens: a root of 300 by 640 gives a panel of 260 by 400.
  double w = std::min(320.0, root.width() - 40), h = std::min(400.0, root.height() - 80);
  UIView panel = UIView::create({(root.width() - w) / 2, (root.height() - h) / 2, w, h});
  panel.setBackgroundColor(UIColor::whiteColor());
  panel.setLayerCornerRadius(8);
  root.addSubview(panel);
  UILabel title = UILabel::create({0, 10, w, 30}, "公告");
  title.setFont(UIFont::boldSystemFontOfSize(17));
  title.setTextAlignment(NSTextAlignment::Center);
  panel.addSubview(title);
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  m_textView = gtk_text_view_new();
  gtk_widget_set_name(m_textView, "textView");
  gtk_text_view_set_editable(GTK_TEXT_VIEW(m_textView), FALSE);
  gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(m_textView), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_textView), GTK_WRAP_WORD_CHAR);
  gtk_container_add(GTK_CONTAINER(scroller), m_textView);
  // With h = 400 the text is 288 high and ends at 336, above the button that starts at 344.
  UIView(scroller).setFrame({15, 48, w - 30, h - 48 - 64});
  panel.addSubview(UIView(scroller));
  UIButton close = UIButton::create({15, h - 56, w - 30, 44}, "我知道了");
  gtk_widget_set_name(close.widget(), "closeBtn");
  close.setBackgroundColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Normal);
  close.setLayerCornerRadius(4);
  close.addTarget([this] { doCloseBtnClick(); });
  panel.addSubview(close);
}

void BXNoticeVC::setContent(const std::string& text) {
  // Asking for the view first makes it load, so that m_textView exists on the next line.
  view();
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_textView)), text.c_str(), -1);
}

std::string BXNoticeVC::content() const {
  if (!m_textView) return {};
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_textView));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  // The buffer returns a fresh allocation, which is copied here and freed next.
  std::string out = text;
  g_free(text);
  return out;
}

void BXNoticeVC::doCloseBtnClick() {
  // A copy stays callable even if the block replaces the member or releases this controller.
  std::function<void(BXNoticeVC&)> hidden = noticeHiddenBlock;
  if (hidden) hidden(*this);
}

} // namespace zelo
