/*
 * Shows a native text field over the game view, made of a text view for plain text and an entry
 * for passwords, with one of the two visible at a time. An insertion passes from the widget's
 * signal to filter(), where the delegate's verdict lets it through, stops it, gives up the focus
 * or has other text put in later. Accepted changes come back through onChanged(), which keeps the
 * value and tells the delegate. Changes made by setText() run with m_programmatic set, which
 * silences these handlers. Positions and sizes arrive in pixels and are stored in points.
 */
#include "ZeloEditBox.h"

#include "JMEditBoxFunctions.h"
#include "JMLog.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace zelo {

namespace {

constexpr const char* kSixPerEmSpace = "\xE2\x80\x86";

// The cast cuts toward zero: 301 pixels at ratio 2 are 150 points.
int toPoints(int pixels, float ratio) { return static_cast<int>(static_cast<float>(pixels) / ratio); }

std::string withoutSixPerEmSpaces(std::string text) {
  // The search goes on from the place of the erasure, so neighbouring spaces are removed too; 3 is
  // the length of the space in UTF-8 bytes.
  for (size_t at = text.find(kSixPerEmSpace); at != std::string::npos;
       at = text.find(kSixPerEmSpace, at))
    text.erase(at, 3);
  return text;
}

std::string bufferText(GtkTextBuffer* buffer) {
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // TRUE includes text hidden by tags. The returned string belongs to the caller and must be
  // freed.
  char* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// Carries a delayed replacement to the idle callback. The box may be gone by then, so the pointer
// is used only while the token can still be locked.
struct Replacement {
  std::weak_ptr<int> alive;
  ZeloEditBox* box;
  std::string text;
  long cursor;
};

} // namespace

ZeloEditBox::ZeloEditBox(GtkOverlay* parent, ZeloEditBoxDelegate& delegate, float ratio)
    : m_delegate(delegate), m_fRetinaValue(ratio > 0 ? ratio : 1.0f) {
  m_view = gtk_text_view_new();
  gtk_widget_set_name(m_view, "ZeloEditBoxText");
  m_scroller = gtk_scrolled_window_new(nullptr, nullptr);
  // The external policy shows no scrollbars and does not let the content's size force the size of
  // the field.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_scroller), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_EXTERNAL);
  gtk_container_add(GTK_CONTAINER(m_scroller), m_view);
  m_entry = gtk_entry_new();
  gtk_widget_set_name(m_entry, "ZeloEditBoxPassword");
  gtk_entry_set_visibility(GTK_ENTRY(m_entry), FALSE);
  gtk_entry_set_has_frame(GTK_ENTRY(m_entry), FALSE);
  m_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_name(m_box, "ZeloEditBox");
  gtk_box_pack_start(GTK_BOX(m_box), m_scroller, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(m_box), m_entry, TRUE, TRUE, 0);
  gtk_widget_set_halign(m_box, GTK_ALIGN_START);
  gtk_widget_set_valign(m_box, GTK_ALIGN_START);
  m_css = gtk_css_provider_new();
  for (GtkWidget* w : {m_view, m_entry})
    gtk_style_context_add_provider(gtk_widget_get_style_context(w), GTK_STYLE_PROVIDER(m_css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  applyStyle();
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view));
  // These handlers run before GTK's own insertion or deletion, which is why stopping the emission
  // in them keeps the text as it was.
  g_signal_connect(buffer, "insert-text", G_CALLBACK(onInsert), this);
  g_signal_connect(buffer, "delete-range", G_CALLBACK(onDeleteRange), this);
  g_signal_connect(buffer, "changed", G_CALLBACK(onChanged), this);
  g_signal_connect(m_entry, "insert-text", G_CALLBACK(onEntryInsert), this);
  g_signal_connect(m_entry, "delete-text", G_CALLBACK(onEntryDelete), this);
  g_signal_connect(m_entry, "changed", G_CALLBACK(onChanged), this);
  for (GtkWidget* w : {m_view, m_entry})
    g_signal_connect(w, "preedit-changed", G_CALLBACK(onPreedit), this);
  gtk_overlay_add_overlay(parent, m_box);
  gtk_widget_show_all(m_box);
  // show_all has just shown both fields; the plain one is the starting state.
  gtk_widget_hide(m_entry);
  // The parent should already be in its window here: without a window at the top no focus handler
  // is connected, and beginning and end of editing go unreported.
  m_toplevel = gtk_widget_get_toplevel(GTK_WIDGET(parent));
  if (GTK_IS_WINDOW(m_toplevel))
    m_setFocusHandler = g_signal_connect(m_toplevel, "set-focus", G_CALLBACK(onSetFocus), this);
  setLayoutParams();
  setVisible(false);
}

ZeloEditBox::~ZeloEditBox() {
  // The handlers go before the widgets, since destroying a focused field changes the window's
  // focus and would call back into an object under destruction.
  if (m_setFocusHandler) g_signal_handler_disconnect(m_toplevel, m_setFocusHandler);
  g_signal_handlers_disconnect_by_data(gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view)), this);
  g_signal_handlers_disconnect_by_data(m_entry, this);
  g_signal_handlers_disconnect_by_data(m_view, this);
  gtk_widget_destroy(m_box);
  g_object_unref(m_css);
}

void ZeloEditBox::setPosX(int x) {
  m_nPosX = toPoints(x, m_fRetinaValue);
  setLayoutParams();
}

void ZeloEditBox::setPosY(int y) {
  m_nPoyY = toPoints(y, m_fRetinaValue);
  setLayoutParams();
}

void ZeloEditBox::setWidth(int width) {
  m_nWidth = toPoints(width, m_fRetinaValue);
  setLayoutParams();
}

void ZeloEditBox::setHeight(int height) {
  m_nHeight = toPoints(height, m_fRetinaValue);
  setLayoutParams();
}

// Bounds (0, 0, width, height) around the centre (x + width / 2,
// y + height / 2), halves in integer division.
void ZeloEditBox::setLayoutParams() {
  // The halves cancel out, so the left edge is the position itself: x 10 and width 101 give 10 +
  // 50 - 50 = 10.
  int left = m_nPosX + m_nWidth / 2 - m_nWidth / 2;
  int top = m_nPoyY + m_shift + m_nHeight / 2 - m_nHeight / 2;
  // Margins cannot be negative, so a field shifted beyond the top or left edge stops at 0.
  gtk_widget_set_margin_start(m_box, left > 0 ? left : 0);
  gtk_widget_set_margin_top(m_box, top > 0 ? top : 0);
  gtk_widget_set_size_request(m_box, m_nWidth > 0 ? m_nWidth : 1, m_nHeight > 0 ? m_nHeight : 1);
}

void ZeloEditBox::setViewShift(int shift) {
  // Kept apart from m_nPoyY, so the position reported when editing begins is the one without the
  // shift.
  m_shift = shift;
  setLayoutParams();
}

void ZeloEditBox::setText(const std::string& text, long cursor) {
  m_programmatic = true;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view));
  gtk_text_buffer_set_text(buffer, text.c_str(), static_cast<int>(text.size()));
  // Both widgets get the text, whichever is visible. The entry's cursor below counts characters,
  // as the buffer's offset does, not bytes.
  gtk_entry_set_text(GTK_ENTRY(m_entry), text.c_str());
  if (cursor >= 0) {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, static_cast<int>(cursor));
    gtk_text_buffer_place_cursor(buffer, &at);
    gtk_editable_set_position(GTK_EDITABLE(m_entry), static_cast<int>(cursor));
  }
  m_programmatic = false;
  // The changed handlers were silent, so the value is kept here; the delegate is not told of a
  // change made by the program.
  editBoxKeepValue(getValue());
}

void ZeloEditBox::setValue(const std::string& text) { setText(text); }

std::string ZeloEditBox::getValue() const {
  if (m_password) return withoutSixPerEmSpaces(gtk_entry_get_text(GTK_ENTRY(m_entry)));
  return withoutSixPerEmSpaces(bufferText(gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_view))));
}

void ZeloEditBox::setVisible(bool visible) { gtk_widget_set_visible(m_box, visible); }

void ZeloEditBox::setFocus(bool focus) {
  if (focus) {
    // A hidden widget cannot take the focus, so the box is shown first.
    gtk_widget_set_visible(m_box, TRUE);
    gtk_widget_grab_focus(current());
  } else {
    resign();
    gtk_widget_set_visible(m_box, FALSE);
  }
}

void ZeloEditBox::resign() {
  // Only a focus held by this field is cleared. The window's signal then reaches onSetFocus(),
  // which reports the end of editing.
  if (GTK_IS_WINDOW(m_toplevel) && editing(gtk_window_get_focus(GTK_WINDOW(m_toplevel))))
    gtk_window_set_focus(GTK_WINDOW(m_toplevel), nullptr);
}

void ZeloEditBox::setTextColor(float red, float green, float blue, float alpha) {
  m_color = {red, green, blue, alpha};
  applyStyle();
}

void ZeloEditBox::setTextSize(int size) {
  m_textSize = toPoints(size, m_fRetinaValue);
  applyStyle();
}

// Transparent background, the text colour and "Arial" at the size in points.
void ZeloEditBox::applyStyle() {
  char css[512];
  snprintf(css, sizeof css,
           "textview, textview text, entry { background: rgba(255,255,255,0); border: none;"
           " box-shadow: none; color: rgba(%d,%d,%d,%.3f); font-family: Arial, \"Liberation Sans\","
           " sans-serif; font-size: %dpx; }",
           static_cast<int>(m_color.red * 255), static_cast<int>(m_color.green * 255),
           static_cast<int>(m_color.blue * 255), m_color.alpha, m_textSize > 0 ? m_textSize : 1);
  gtk_css_provider_load_from_data(m_css, css, -1, nullptr);
}

// The emoji chooser stays closed while a maximum length is set.
void ZeloEditBox::setMaxLength(int length) {
  m_nMaxLength = length;
  m_pEditBox.SetMaxLength(length);
  auto hints = length != -1 ? GTK_INPUT_HINT_NO_EMOJI : GTK_INPUT_HINT_NONE;
  gtk_text_view_set_input_hints(GTK_TEXT_VIEW(m_view), hints);
  gtk_entry_set_input_hints(GTK_ENTRY(m_entry), hints);
}

void ZeloEditBox::setPasswordType(bool password) {
  if (password == m_password) return;
  // Focus and text are read before the switch: hiding the focused widget can take the focus away,
  // and getValue() reads the widget that m_password selects.
  bool hadFocus = m_editing;
  std::string text = getValue();
  m_password = password;
  gtk_widget_set_visible(m_scroller, !password);
  gtk_widget_set_visible(m_entry, password);
  setText(text);
  if (hadFocus) gtk_widget_grab_focus(current());
}

void ZeloEditBox::setRegular(const std::string& pattern) { m_pEditBox.setRegular(pattern); }

void ZeloEditBox::setMultiAble(bool on) {
  JM_LOG_INFO(">>>>>>>>>>>>>>>>>>>>>>>");
  m_pEditBox.setMultiAble(on);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), on ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}

void ZeloEditBox::setForbidEdit(bool on) { m_pEditBox.setForbidEdit(on); }

bool ZeloEditBox::filter(long location, const std::string& replacement) {
  // The mark is used up by one insertion, so the next one counts as typed unless a new composition
  // begins.
  bool composed = m_composing;
  m_composing = false;
  // The replaced length is 0 because these signals only insert; GTK deletes a selection beforehand
  // through the delete signals.
  ZeloEditBoxDelegate::Edit edit = ZeloEditBoxDelegate::shouldChangeText(
      m_pEditBox, getValue(), location, 0, replacement, composed);
  switch (edit.kind) {
  case ZeloEditBoxDelegate::Edit::kAccept: return true;
  case ZeloEditBoxDelegate::Edit::kRefuse: return false;
  case ZeloEditBoxDelegate::Edit::kResign: resign(); return false;
  // The insertion is refused as well, as the delegate's text replaces the whole content later.
  case ZeloEditBoxDelegate::Edit::kReplace: replaceLater(edit.text, edit.cursor); return false;
  }
  return false;
}

// The widget is inside its own insertion now; the new text goes in once
// that is over, as the player's change.
void ZeloEditBox::replaceLater(std::string text, long cursor) {
  auto* job = new Replacement{m_alive, this, std::move(text), cursor};
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](void* data) -> gboolean {
        auto* r = static_cast<Replacement*>(data);
        if (r->alive.lock()) {
          r->box->setText(r->text, r->cursor);
          // setText() silences onChanged(), so the delegate is told here.
          r->box->m_delegate.textViewDidChange();
        }
        return G_SOURCE_REMOVE;
      },
      job, [](void* data) { delete static_cast<Replacement*>(data); });
}

void ZeloEditBox::onInsert(GtkTextBuffer* buffer, GtkTextIter* at, char* text, int length,
                           ZeloEditBox* self) {
  if (self->m_programmatic) return;
  // The text need not end in 0 when a length is given; a negative length means that it does.
  std::string replacement(text, length < 0 ? strlen(text) : static_cast<size_t>(length));
  if (!self->filter(gtk_text_iter_get_offset(at), replacement))
    g_signal_stop_emission_by_name(buffer, "insert-text");
}

void ZeloEditBox::onDeleteRange(GtkTextBuffer* buffer, GtkTextIter*, GtkTextIter*,
                                ZeloEditBox* self) {
  // Deletions skip filter(); being read-only is the one thing that stops them.
  if (!self->m_programmatic && self->m_pEditBox.getForbidEdit())
    g_signal_stop_emission_by_name(buffer, "delete-range");
}

void ZeloEditBox::onEntryInsert(GtkEditable* entry, char* text, int length, int* position,
                                ZeloEditBox* self) {
  if (self->m_programmatic) return;
  std::string replacement(text, length < 0 ? strlen(text) : static_cast<size_t>(length));
  // The position is the character offset at which the text would go in, the same measure
  // onInsert() takes from its iterator.
  if (!self->filter(*position, replacement)) g_signal_stop_emission_by_name(entry, "insert-text");
}

void ZeloEditBox::onEntryDelete(GtkEditable* entry, int, int, ZeloEditBox* self) {
  if (!self->m_programmatic && self->m_pEditBox.getForbidEdit())
    g_signal_stop_emission_by_name(entry, "delete-text");
}

void ZeloEditBox::onChanged(void*, ZeloEditBox* self) {
  // setText() can raise this signal several times, for instance once for clearing and once for
  // inserting, and none of these is the player's change.
  if (self->m_programmatic) return;
  editBoxKeepValue(self->getValue());
  self->m_delegate.textViewDidChange();
}

// The composition ends just before its text is committed; the commit
// comes within the same call, so an idle clears the mark afterwards.
void ZeloEditBox::onPreedit(GtkWidget*, char* preedit, ZeloEditBox* self) {
  if (preedit && *preedit) {
    self->m_composing = true;
    return;
  }
  // The idle may outlive the box, so it takes the token along and checks it before touching the
  // mark.
  std::weak_ptr<int> alive = self->m_alive;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](void* data) -> gboolean {
        auto* pair = static_cast<std::pair<std::weak_ptr<int>, ZeloEditBox*>*>(data);
        if (pair->first.lock()) pair->second->m_composing = false;
        return G_SOURCE_REMOVE;
      },
      new std::pair<std::weak_ptr<int>, ZeloEditBox*>(alive, self),
      [](void* data) { delete static_cast<std::pair<std::weak_ptr<int>, ZeloEditBox*>*>(data); });
}

bool ZeloEditBox::editing(GtkWidget* focus) const { return focus && (focus == m_view || focus == m_entry); }

// Editing is having the window's focus, whether or not the window itself
// is the active one.
void ZeloEditBox::onSetFocus(GtkWindow*, GtkWidget* focus, ZeloEditBox* self) {
  bool now = self->editing(focus);
  // The window reports each move of its focus; only entering or leaving the field counts, so a
  // move between its two widgets starts or ends nothing.
  if (now == self->m_editing) return;
  // Updated before the delegate is called, so a focus change made from within the callback is
  // compared with the new state.
  self->m_editing = now;
  if (now) self->m_delegate.textViewDidBeginEditing(self->m_nPoyY, self->m_nHeight);
  else self->m_delegate.textViewDidEndEditing();
}

} // namespace zelo
