/*
 * Dims the screen behind a centred white panel, moves text in and out of its GTK text buffer and
 * passes the close click to the owner. The text view is looked up while the view loads, and both
 * text methods do nothing useful until then. Closing here removes nothing from the screen; that is
 * left to the block.
 */
#include "BXNoticeVC.h"

#include "BXClickCatcher.h"
#include "UIButton.h"
#include "UILabel.h"

#include <gtk/gtk.h>

namespace zelo {

void BXNoticeVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  UIView root = view();
  root.setBackgroundColor(UIColor::fromHexValue(0x000000, 0.4f));
  // The notice takes the clicks on its blank part and beside it.
  BXClickCatcher::install(root);
  UIView panel = outlet("panel");
  panel.setCenter({root.width() / 2, root.height() / 2});
  panel.setBackgroundColor(UIColor::whiteColor());
  panel.setLayerCornerRadius(8);
  UILabel title(outlet("titleL").widget());
  title.setFont(UIFont::boldSystemFontOfSize(17));
  title.setTextAlignment(NSTextAlignment::Center);
  m_textView = outlet("textView").widget();
  UIButton close(outlet("closeBtn").widget());
  close.setTitleColor(UIColor::whiteColor());
  close.setBackgroundColor(UIColor::colorWithHexString("#4988FD"), UIControlState::Normal);
  close.setLayerCornerRadius(4);
  close.addTarget([this] { doCloseBtnClick(); });
}

void BXNoticeVC::setContent(const std::string& text) {
  // Called only for its effect: m_textView is set in viewDidLoad, so with the view not loaded the
  // check below would drop the text.
  view();
  if (!m_textView || !GTK_IS_TEXT_VIEW(m_textView)) return;
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_textView)), text.c_str(), -1);
}

std::string BXNoticeVC::content() const {
  if (!m_textView || !GTK_IS_TEXT_VIEW(m_textView)) return {};
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_textView));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // GTK returns a newly allocated string, so it is copied and then released with g_free. FALSE
  // leaves out invisible text.
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string out = text;
  g_free(text);
  return out;
}

void BXNoticeVC::doCloseBtnClick() {
  // Runs a local copy, so the callable survives if the block resets noticeHiddenBlock or drops
  // this controller.
  std::function<void(BXNoticeVC&)> hidden = noticeHiddenBlock;
  if (hidden) hidden(*this);
}

} // namespace zelo
