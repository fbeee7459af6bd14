#pragma once
// The comment input bar pinned to the bottom of the comment list and the
// comment thread: a text that grows from one to four lines, an emoji button
// that switches between the typing keyboard and the emoji keyboard, and a
// send button. The emoji keyboard shows inside the bar's superview, at its
// bottom, and the bar rides on top of it; when editing ends the bar
// collapses to 44 points at the bottom. Frames are in points of the
// superview, a GtkFixed. Thread: main.
#include "BXInputViewDelegate.h"
#include "BXStickerKeyboard.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace zelo {

class BXInputView {
public:
  struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
  };
  enum KeyboardType : unsigned { None = 0, System = 1, Emoji = 2 };

  BXInputView();
  explicit BXInputView(Frame frame);
  ~BXInputView();
  BXInputView(const BXInputView&) = delete;
  BXInputView& operator=(const BXInputView&) = delete;

  BXInputViewDelegate* delegate = nullptr;

  GtkWidget* widget() const { return m_root; }
  // superview: a GtkFixed; the bar, its filler and the emoji keyboard go in it.
  void addToSuperview(GtkWidget* superview);

  const Frame& frame() const { return m_frame; }
  void setFrame(const Frame& frame);
  // The same frame again does nothing; animation is not drawn here, the
  // frame is set at once either way.
  void setFrame(const Frame& frame, bool animated);
  double heightThatFits() const;

  std::string plainText() const;
  void clearText();
  void changeKeyboardTo(unsigned type);
  unsigned keyboardType() const { return m_keyboardType; }
  bool keepsPreModeTextViewWillEdited() const { return m_collapsed; }

  bool isFirstResponder() const { return m_editing; }
  // Starts editing (a tap into the text or the emoji button).
  bool becomeFirstResponder();
  bool resignFirstResponder();

  // The emoji keyboard's keys.
  void insertEmoji(const BXEmoji* emoji);
  void deleteBackward();
  void send();

  // Parts by id, for tests: "textView", "emojiBtn", "sendBtn", "bgView",
  // "placeholder".
  GtkWidget* part(const char* id) const;
  BXStickerKeyboard& stickerKeyboard() { return *m_stickerKeyboard; }
  GtkTextBuffer* buffer() const;
  // The image the emoji button shows.
  const std::string& emojiImageName() const { return m_emojiImageName; }

private:
  void build();
  void layoutSubviews();
  void refreshTextUI();
  void textDidChange();
  void textViewDidEndEditing();
  void keyboardWillShow();
  void keyboardWillHide();
  void toggleKeyboard();
  double lineHeight() const;
  double heightWithLine(int lines) const;
  double usedTextHeight() const;
  double superviewWidth() const;
  double superviewHeight() const;
  void placeBottomFiller();
  void setEmojiImage(const std::string& name);

  static void onChanged(GtkTextBuffer*, gpointer self);
  static void onInsertText(GtkTextBuffer*, GtkTextIter*, gchar* text, gint length, gpointer self);
  static gboolean onTextPress(GtkWidget*, GdkEventButton*, gpointer self);
  static void fitScrollToField(GtkWidget* text);
  static void onTextAllocated(GtkWidget* text, GdkRectangle* allocation, gpointer);
  static void onUnmap(GtkWidget*, gpointer self);
  static gboolean onDraw(GtkWidget*, cairo_t*, gpointer self);

  GtkWidget* m_root = nullptr;
  GtkWidget* m_superview = nullptr;
  GtkWidget* m_textView = nullptr;
  GtkWidget* m_textScroll = nullptr;
  GtkWidget* m_placeholder = nullptr;
  GtkWidget* m_bgView = nullptr;
  GtkWidget* m_emojiBtn = nullptr;
  GtkWidget* m_emojiImage = nullptr;
  GtkWidget* m_sendBtn = nullptr;
  GtkWidget* m_bottomBGView = nullptr;
  GtkTextTag* m_style = nullptr;
  std::unique_ptr<BXStickerKeyboard> m_stickerKeyboard;
  Frame m_frame;
  unsigned m_keyboardType = System;
  bool m_collapsed = true;
  bool m_editing = false;
  bool m_keyboardUp = false;
  std::string m_emojiImageName;
};

} // namespace zelo
