/*
 * Runs a comment bar at the bottom of its superview: a text field that grows with its text, a send
 * button, and a button that switches between typing and an emoji keyboard. Pressing the field or
 * the emoji button starts an edit through becomeFirstResponder, and keyboardWillShow and
 * keyboardWillHide then place the bar. Typing, emoji keys and deletes all change the same text
 * buffer, whose "changed" signal leads to textDidChange, where the bar is resized and the delegate
 * told. m_editing, m_collapsed and m_keyboardType tie these steps together, and the bar has to be
 * added to a superview before it can move for a keyboard.
 */
#include "BXInputView.h"

#include "BXEmojiDeletion.h"
#include "UIImage.h"
#include "BXWidgetStyle.h"

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {

constexpr double kCollapsedHeight = 44;
constexpr double kLineSpacing = 5;
constexpr double kTextInset = 12.5;

GtkTextIter startIter(GtkTextBuffer* buffer) {
  GtkTextIter at;
  gtk_text_buffer_get_start_iter(buffer, &at);
  return at;
}

GtkTextIter endIter(GtkTextBuffer* buffer) {
  GtkTextIter at;
  gtk_text_buffer_get_end_iter(buffer, &at);
  return at;
}

void installTextCss() {
  // The style applies to the whole screen by class name, so one provider serves all bars; without
  // the flag each new bar would add another.
  static bool installed = false;
  if (installed) return;
  installed = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                  "textview.bx-input-text, textview.bx-input-text text {"
                                  " background-color: transparent; color: #3B3B3B; font: 16px sans; }",
                                  -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
}

} // namespace

BXInputView::BXInputView() { build(); }

BXInputView::BXInputView(Frame frame) : m_frame(frame) { build(); }

BXInputView::~BXInputView() {
  // The handlers hold this as a raw pointer. They go before the widgets do, because destroying a
  // mapped root emits "unmap", which would run resignFirstResponder and call the delegate from a
  // half-destroyed bar. buffer() also needs the text view to be alive still.
  g_signal_handlers_disconnect_by_data(buffer(), this);
  g_signal_handlers_disconnect_by_data(m_root, this);
  g_signal_handlers_disconnect_by_data(m_textView, this);
  // These two are the widgets build took its own reference to. The other parts are children of
  // m_root and go with it.
  for (GtkWidget* widget : {m_root, m_bottomBGView}) {
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
}

void BXInputView::build() {
  installTextCss();
  m_root = gtk_fixed_new();
  // Turns the floating reference into one the bar owns, so the widget lives on whether or not it
  // has a parent.
  g_object_ref_sink(m_root);
  gtk_widget_set_name(m_root, "inputView");
  gtk_widget_set_has_window(m_root, TRUE);
  gtk_widget_set_app_paintable(m_root, TRUE);
  g_signal_connect(m_root, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(m_root, "unmap", G_CALLBACK(onUnmap), this);

  m_bgView = gtk_event_box_new();
  gtk_widget_set_name(m_bgView, "bgView");
  BXWidgetStyle::apply(m_bgView, "background-color: #f0f0f0; border-radius: 3px;");
  gtk_fixed_put(GTK_FIXED(m_root), m_bgView, 0, 0);

  m_placeholder = gtk_label_new("请输入评论内容");
  gtk_widget_set_name(m_placeholder, "placeholder");
  gtk_label_set_xalign(GTK_LABEL(m_placeholder), 0);
  gtk_label_set_yalign(GTK_LABEL(m_placeholder), 0);
  BXWidgetStyle::apply(m_placeholder, "color: #B4B4B4; font: 16px sans;");
  gtk_fixed_put(GTK_FIXED(m_root), m_placeholder, 0, 0);

  m_textView = gtk_text_view_new();
  gtk_widget_set_name(m_textView, "textView");
  gtk_style_context_add_class(gtk_widget_get_style_context(m_textView), "bx-input-text");
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_textView), GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_pixels_inside_wrap(GTK_TEXT_VIEW(m_textView), static_cast<int>(kLineSpacing));
  gtk_text_view_set_pixels_below_lines(GTK_TEXT_VIEW(m_textView), static_cast<int>(kLineSpacing));
  m_style = gtk_text_buffer_create_tag(buffer(), "bx-style", "foreground", "#3B3B3B", nullptr);
  g_signal_connect(buffer(), "changed", G_CALLBACK(onChanged), this);
  g_signal_connect(buffer(), "insert-text", G_CALLBACK(onInsertText), this);
  g_signal_connect(m_textView, "button-press-event", G_CALLBACK(onTextPress), this);
  // The data is null because fitScrollToField works from the text widget alone.
  g_signal_connect_after(m_textView, "size-allocate", G_CALLBACK(onTextAllocated), nullptr);
  // Past four lines the text scrolls inside its field.
  m_textScroll = gtk_scrolled_window_new(nullptr, nullptr);
  // EXTERNAL lets the text be taller than the field without showing a scroll bar. NEVER on the
  // horizontal axis means there is no sideways scrolling, as lines wrap.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_textScroll), GTK_POLICY_NEVER, GTK_POLICY_EXTERNAL);
  gtk_container_add(GTK_CONTAINER(m_textScroll), m_textView);
  // Connected with the text view as the object, so the handler goes when the view does, even if
  // something else still holds the adjustment.
  g_signal_connect_object(gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(m_textView)), "value-changed",
                          G_CALLBACK(+[](GtkAdjustment*, gpointer text) { fitScrollToField(GTK_WIDGET(text)); }),
                          m_textView, GConnectFlags(0));
  gtk_fixed_put(GTK_FIXED(m_root), m_textScroll, 0, 0);

  m_emojiBtn = gtk_button_new();
  gtk_widget_set_name(m_emojiBtn, "emojiBtn");
  // Without this a click would take the keyboard focus, and with it the caret, away from the text
  // view.
  gtk_widget_set_focus_on_click(m_emojiBtn, FALSE);
  gtk_button_set_relief(GTK_BUTTON(m_emojiBtn), GTK_RELIEF_NONE);
  BXWidgetStyle::apply(m_emojiBtn, "padding: 0; min-width: 0; min-height: 0;");
  m_emojiImage = gtk_image_new();
  setEmojiImage("bx_tab_emoji0.png");
  gtk_container_add(GTK_CONTAINER(m_emojiBtn), m_emojiImage);
  g_signal_connect(m_emojiBtn, "clicked",
                   G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<BXInputView*>(self)->toggleKeyboard(); }),
                   this);
  gtk_fixed_put(GTK_FIXED(m_root), m_emojiBtn, 0, 0);

  m_sendBtn = gtk_button_new_with_label("发送");
  gtk_widget_set_name(m_sendBtn, "sendBtn");
  gtk_widget_set_focus_on_click(m_sendBtn, FALSE);
  gtk_button_set_relief(GTK_BUTTON(m_sendBtn), GTK_RELIEF_NONE);
  BXWidgetStyle::apply(m_sendBtn, "color: #6137E7; font: 500 17px sans; padding: 0; min-width: 0; min-height: 0;");
  g_signal_connect(m_sendBtn, "clicked",
                   G_CALLBACK(+[](GtkButton*, gpointer self) { static_cast<BXInputView*>(self)->send(); }), this);
  gtk_fixed_put(GTK_FIXED(m_root), m_sendBtn, 0, 0);

  // Filler for the area below the bar. It gets a parent in keyboardWillShow, so until then the
  // bar's own reference keeps it alive.
  m_bottomBGView = gtk_event_box_new();
  g_object_ref_sink(m_bottomBGView);
  gtk_widget_set_name(m_bottomBGView, "bottomBGView");
  BXWidgetStyle::apply(m_bottomBGView, "background-color: white;");

  m_stickerKeyboard = std::make_unique<BXStickerKeyboard>();
  m_stickerKeyboard->onEmoji = [this](const BXEmoji& emoji) { insertEmoji(&emoji); };
  m_stickerKeyboard->onDelete = [this] { deleteBackward(); };
  m_stickerKeyboard->onSend = [this] { send(); };
  gtk_widget_show_all(m_root);
  gtk_widget_show(m_bottomBGView);
  // Last, because it places the parts made above.
  layoutSubviews();
}

void BXInputView::setEmojiImage(const std::string& name) {
  m_emojiImageName = name;
  gtk_image_set_from_pixbuf(GTK_IMAGE(m_emojiImage), UIImage::sdkImageNamed(name).pixbuf());
}

GtkTextBuffer* BXInputView::buffer() const { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_textView)); }

GtkWidget* BXInputView::part(const char* id) const {
  std::string name = id;
  for (GtkWidget* widget : {m_textView, m_emojiBtn, m_sendBtn, m_bgView, m_placeholder, m_bottomBGView, m_emojiImage}) {
    if (name == gtk_widget_get_name(widget)) return widget;
  }
  // The image is not given a widget name in build, so the loop does not find it under this id. An
  // unknown id gives null.
  return name == "emojiImage" ? m_emojiImage : nullptr;
}

void BXInputView::addToSuperview(GtkWidget* superview) {
  m_superview = superview;
  gtk_fixed_put(GTK_FIXED(superview), m_root, 0, 0);
  setFrame(m_frame);
}

double BXInputView::superviewWidth() const {
  if (!m_superview) return 0;
  int width = 0;
  // The requested size comes first; with none set GTK reports -1, and the allocated width is used
  // instead.
  gtk_widget_get_size_request(m_superview, &width, nullptr);
  if (width <= 0) width = gtk_widget_get_allocated_width(m_superview);
  return std::max(0, width);
}

double BXInputView::superviewHeight() const {
  if (!m_superview) return 0;
  int height = 0;
  gtk_widget_get_size_request(m_superview, nullptr, &height);
  if (height <= 0) height = gtk_widget_get_allocated_height(m_superview);
  return std::max(0, height);
}

void BXInputView::setFrame(const Frame& frame) {
  m_frame = frame;
  // Without a superview the frame is just remembered and the parts laid out inside; addToSuperview
  // applies it later.
  if (m_superview) BXWidgetStyle::place(m_superview, m_root, frame.x, frame.y, frame.width, frame.height);
  placeBottomFiller();
  layoutSubviews();
}

// The unnamed flag merely selects this overload, which does nothing when the frame is unchanged.
void BXInputView::setFrame(const Frame& frame, bool) {
  if (frame == m_frame) return;
  setFrame(frame);
}

void BXInputView::placeBottomFiller() {
  // The filler joins the superview when an edit first starts; before that there is nothing to
  // place.
  if (!m_superview || gtk_widget_get_parent(m_bottomBGView) != m_superview) return;
  double bottom = m_frame.y + m_frame.height;
  BXWidgetStyle::place(m_superview, m_bottomBGView, 0, bottom, m_frame.width, superviewHeight() - bottom);
}

// The buttons are measured from the bottom edge, so they stay there as the bar grows. For a bar at
// x 0, 360 wide and 44 high, send is at (305, 7.5), emoji at (276, 7.5), the text is 256 wide and
// 19 high, and its grey background is 34 high.
void BXInputView::layoutSubviews() {
  double height = m_frame.height;
  double right = m_frame.x + m_frame.width;
  Frame send{right - 5 - 50, height - 12.5 - 24, 50, 24};
  Frame emoji{send.x - 5 - 24, send.y, 24, 24};
  // Below a height of 25 the insets would make the text's height negative, so it takes the full
  // height instead.
  Frame text{10, 12.5, emoji.x - 20, height - 25 < 0 ? height : height - 25};
  Frame bg{10, 5, text.width, height - 10};
  BXWidgetStyle::place(m_root, m_sendBtn, send.x, send.y, send.width, send.height);
  BXWidgetStyle::place(m_root, m_emojiBtn, emoji.x, emoji.y, emoji.width, emoji.height);
  BXWidgetStyle::place(m_root, m_bgView, bg.x, bg.y, bg.width, bg.height);
  BXWidgetStyle::place(m_root, m_placeholder, text.x, text.y, text.width, std::min(text.height, lineHeight()));
  BXWidgetStyle::place(m_root, m_textScroll, text.x, text.y, text.width, text.height);
  // The height is left free so that long text can scroll. The width set here is the one
  // usedTextHeight reads back for wrapping, so it has to be current before the text is measured.
  gtk_widget_set_size_request(m_textView, std::max(0, static_cast<int>(text.width)), -1);
  refreshTextUI();
}

double BXInputView::lineHeight() const {
  // An empty layout still measures one line in the text view's font.
  PangoLayout* layout = gtk_widget_create_pango_layout(m_textView, "");
  int height = 0;
  pango_layout_get_pixel_size(layout, nullptr, &height);
  g_object_unref(layout);
  return height;
}

// Gaps lie between lines only: with a line height of 20, one line is 20 and four are 3 * 5 + 4 *
// 20 = 95.
double BXInputView::heightWithLine(int lines) const { return (lines - 1) * kLineSpacing + lines * lineHeight(); }

// Measures the text in a separate layout with the same width, wrapping and line gap as the text
// view, so the height is known before GTK has laid the view out again. Without a width the text is
// measured unwrapped.
double BXInputView::usedTextHeight() const {
  int width = 0;
  gtk_widget_get_size_request(m_textView, &width, nullptr);
  PangoLayout* layout = gtk_widget_create_pango_layout(m_textView, plainText().c_str());
  pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_spacing(layout, static_cast<int>(kLineSpacing * PANGO_SCALE));
  int height = 0;
  pango_layout_get_pixel_size(layout, nullptr, &height);
  g_object_unref(layout);
  return height;
}

double BXInputView::heightThatFits() const {
  // A collapsed bar keeps this height however long its text is. While editing, with a line height
  // of 20, it runs from 20 + 25 = 45 for one line to 95 + 25 = 120 for four or more.
  if (m_collapsed) return kCollapsedHeight;
  double used = std::clamp(usedTextHeight(), heightWithLine(1), heightWithLine(4));
  return used + kTextInset + kTextInset;
}

std::string BXInputView::plainText() const {
  GtkTextIter start = startIter(buffer());
  GtkTextIter end = endIter(buffer());
  gchar* text = gtk_text_buffer_get_text(buffer(), &start, &end, FALSE);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

void BXInputView::refreshTextUI() {
  bool empty = gtk_text_buffer_get_char_count(buffer()) == 0;
  gtk_widget_set_visible(m_placeholder, empty);
  if (empty) return;
  GtkTextIter start = startIter(buffer());
  GtkTextIter end = endIter(buffer());
  // Applied over the whole text after each change, because newly inserted text may lack the tag.
  // Applying a tag does not emit "changed", so this does not call textDidChange again.
  gtk_text_buffer_apply_tag(buffer(), m_style, &start, &end);
}

void BXInputView::textDidChange() {
  refreshTextUI();
  double fits = heightThatFits();
  // The bottom edge stays put and the bar grows upwards: with the bottom at 600, going from 45 to
  // 120 high moves y from 555 to 480.
  double bottom = m_frame.y + m_frame.height;
  setFrame({m_frame.x, bottom - fits, m_frame.width, fits}, true);
  // setFrame with the flag skips layout when the height stays the same, so it is done here as
  // well.
  if (!m_collapsed) layoutSubviews();
  if (delegate) delegate->inputViewDidChange(*this);
}

// Starts an edit. The delegate is asked before any state changes, so a refusal leaves the bar as
// it was. The flags and the keyboard type are set before keyboardWillShow, which computes height
// and position from them.
bool BXInputView::becomeFirstResponder() {
  if (m_editing) return true;
  if (delegate && !delegate->inputViewShouldBeginEditing(*this)) return false;
  m_collapsed = false;
  m_editing = true;
  // After the bar collapsed (type 0) a new edit starts on the typing
  // keyboard, so one press of the emoji button shows the emoji keys.
  if (m_keyboardType == None) m_keyboardType = System;
  gtk_widget_grab_focus(m_textView);
  keyboardWillShow();
  return true;
}

// Ends an edit. m_editing is cleared first, so a nested call from the delegate or a later unmap
// returns at once, and changeKeyboardTo(None) cannot bring the keyboard up again.
bool BXInputView::resignFirstResponder() {
  if (!m_editing) return false;
  textViewDidEndEditing();
  m_collapsed = true;
  changeKeyboardTo(None);
  layoutSubviews();
  return true;
}

void BXInputView::textViewDidEndEditing() {
  m_editing = false;
  // Set before keyboardWillHide, so that the height it asks for is the collapsed one.
  m_collapsed = true;
  keyboardWillHide();
  if (delegate) delegate->inputViewDidEndEditing(*this);
}

void BXInputView::changeKeyboardTo(unsigned type) {
  if (type == m_keyboardType) return;
  setEmojiImage(type == Emoji ? "bx_tab_emoji1.png" : "bx_tab_emoji0.png");
  // Stored before keyboardWillShow, which reads it to choose the height and whether to show the
  // emoji keys.
  m_keyboardType = type;
  // Type 0 clears the keyboard without reloading it: the bar is collapsing.
  if ((type == Emoji || type == System) && m_editing) keyboardWillShow();
}

void BXInputView::toggleKeyboard() {
  // On an idle bar one press does both steps: becomeFirstResponder turns None into System, and the
  // next line turns System into Emoji. If the delegate refuses the edit, the keyboard stays as it
  // is.
  if (!m_editing && !becomeFirstResponder()) return;
  changeKeyboardTo(m_keyboardType == System ? Emoji : System);
}

void BXInputView::keyboardWillShow() {
  if (!m_superview) return;
  GtkWidget* keys = m_stickerKeyboard->widget();
  // The typing keyboard takes no room in the superview, so its height counts as 0 and the bar sits
  // on the bottom edge.
  double keyboardHeight = m_keyboardType == Emoji ? m_stickerKeyboard->heightThatFits() : 0;
  if (gtk_widget_get_parent(m_bottomBGView) != m_superview) gtk_fixed_put(GTK_FIXED(m_superview), m_bottomBGView, 0, 0);
  gtk_widget_show(m_bottomBGView);
  if (keyboardHeight > 0) {
    BXWidgetStyle::place(m_superview, keys, 0, superviewHeight() - keyboardHeight, superviewWidth(), keyboardHeight);
    gtk_widget_show(keys);
  } else if (gtk_widget_get_parent(keys)) {
    gtk_container_remove(GTK_CONTAINER(m_superview), keys);
  }
  m_keyboardUp = true;
  double fits = heightThatFits();
  // In a superview 600 high, with emoji keys of 200 and a bar of 45, y is 355. The overload
  // without the flag is used, so the filler and the parts are placed even when the frame is
  // unchanged.
  setFrame({m_frame.x, superviewHeight() - keyboardHeight - fits, m_frame.width, fits});
}

void BXInputView::keyboardWillHide() {
  if (!m_superview) return;
  // Hidden, not removed: this runs while GTK unmaps the superview, and a
  // child taken out of a container that is walking its children is freed
  // under that walk.
  gtk_widget_hide(m_bottomBGView);
  gtk_widget_hide(m_stickerKeyboard->widget());
  m_keyboardUp = false;
  double fits = heightThatFits();
  // The bar returns to the bottom edge: in a superview 600 high the collapsed bar lies at y 556.
  setFrame({m_frame.x, superviewHeight() - fits, m_frame.width, fits});
}

void BXInputView::clearText() {
  // Emits "changed" while the edit is still on, so the delegate hears of the empty text before it
  // hears that editing ended.
  gtk_text_buffer_set_text(buffer(), "", 0);
  if (m_editing) resignFirstResponder();
}

void BXInputView::send() {
  // The text stays in the field; emptying it is left to clearText.
  if (delegate) delegate->inputViewDidClickSendButton(*this);
}

void BXInputView::insertEmoji(const BXEmoji* emoji) {
  if (!emoji) return;
  // Selected text is removed first, so the emoji replaces it as typed text would.
  gtk_text_buffer_delete_selection(buffer(), FALSE, TRUE);
  gtk_text_buffer_insert_at_cursor(buffer(), emoji->image.c_str(), -1);
}

// Lets BXEmojiDeletion decide on a copy of the text, then cuts just the difference from the
// buffer. Buffer offsets count code points, the same unit that function takes. For "abc" and a
// flag with the caret at the end, the count goes from 5 to 3, so removed is 2 and offsets 3 to 5
// are cut.
void BXInputView::deleteBackward() {
  GtkTextIter start, end;
  gtk_text_buffer_get_selection_bounds(buffer(), &start, &end);
  int from = gtk_text_iter_get_offset(&start);
  int to = gtk_text_iter_get_offset(&end);
  int before = gtk_text_buffer_get_char_count(buffer());
  BXEmojiDeletion::Utf8Result result =
      BXEmojiDeletion::deleteBackwardUtf8(plainText(), static_cast<size_t>(from), static_cast<size_t>(to - from));
  int removed = before - static_cast<int>(g_utf8_strlen(result.text.c_str(), -1));
  // Nothing to do, as with the caret at the start and no selection.
  if (removed <= 0) return;
  GtkTextIter cut, cutEnd;
  gtk_text_buffer_get_iter_at_offset(buffer(), &cut, static_cast<int>(result.caretChars));
  gtk_text_buffer_get_iter_at_offset(buffer(), &cutEnd, static_cast<int>(result.caretChars) + removed);
  gtk_text_buffer_delete(buffer(), &cut, &cutEnd);
  // The delete emits "changed", which reaches the delegate before this line, so the position is
  // looked up again from its offset.
  gtk_text_buffer_get_iter_at_offset(buffer(), &cut, static_cast<int>(result.caretChars));
  gtk_text_buffer_place_cursor(buffer(), &cut);
}

void BXInputView::onChanged(GtkTextBuffer*, gpointer self) { static_cast<BXInputView*>(self)->textDidChange(); }

void BXInputView::onInsertText(GtkTextBuffer* buffer, GtkTextIter*, gchar* text, gint length, gpointer self) {
  // length is in bytes, so this catches an insert that is exactly one newline; longer text goes in
  // unchanged.
  if (length != 1 || text[0] != '\n') return;
  // Return sends (while there is text, as the return key is disabled on an
  // empty bar) and never inserts a line break.
  g_signal_stop_emission_by_name(buffer, "insert-text");
  if (gtk_text_buffer_get_char_count(buffer) > 0) static_cast<BXInputView*>(self)->send();
}

gboolean BXInputView::onTextPress(GtkWidget*, GdkEventButton*, gpointer self) {
  static_cast<BXInputView*>(self)->becomeFirstResponder();
  // FALSE lets the text view handle the press as well, so that it can set the caret.
  return FALSE;
}

// A paste into the one-line field scrolls to the caret for a one-line page
// while the bar grows to four: the text view keeps both that page size and
// that scroll and draws only the last line at the top of the grown field.
// The scroll is kept to the height the field has.
void BXInputView::fitScrollToField(GtkWidget* text) {
  GtkAdjustment* scroll = gtk_scrollable_get_vadjustment(GTK_SCROLLABLE(text));
  double page = gtk_widget_get_allocated_height(text);
  // A widget GTK has not allocated yet reports a size of 1, which is no real page.
  if (!scroll || page <= 1) return;
  double upper = std::max(gtk_adjustment_get_upper(scroll), page);
  // With text 95 high, a page of 40 and a scroll of 75, the value becomes 55, the furthest that
  // still fills the page. upper is at least page, so the range cannot be reversed.
  double value = std::clamp(gtk_adjustment_get_value(scroll), 0.0, upper - page);
  // Changing the value emits "value-changed", which leads back here; that second call finds
  // everything matching and stops.
  if (gtk_adjustment_get_page_size(scroll) == page && gtk_adjustment_get_value(scroll) == value) return;
  gtk_adjustment_configure(scroll, value, 0, upper, page * 0.1, page * 0.9, page);
}

void BXInputView::onTextAllocated(GtkWidget* text, GdkRectangle*, gpointer) { fitScrollToField(text); }

void BXInputView::onUnmap(GtkWidget*, gpointer self) {
  static_cast<BXInputView*>(self)->resignFirstResponder();
}

// The bar's own rectangle only: the region being drawn may take in the
// list above it (a toast, a reload), which a paint would cover in white.
gboolean BXInputView::onDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
  const Frame& frame = static_cast<BXInputView*>(self)->m_frame;
  double width = std::min<double>(gtk_widget_get_allocated_width(widget), frame.width);
  double height = std::min<double>(gtk_widget_get_allocated_height(widget), frame.height);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  // One device pixel: at scale 2 the line is 0.5 thick and centred at 0.25, so it fills exactly
  // the top pixel row.
  double line = 1.0 / std::max(1, gtk_widget_get_scale_factor(widget));
  cairo_set_source_rgb(cr, 0xD2 / 255.0, 0xD2 / 255.0, 0xD2 / 255.0);
  cairo_set_line_width(cr, line);
  cairo_move_to(cr, 0, line / 2);
  cairo_line_to(cr, width, line / 2);
  cairo_stroke(cr);
  // FALSE lets GTK go on to draw the children over this background.
  return FALSE;
}

} // namespace zelo
