#pragma once
// The one native text field over the game view, as GTK widgets in the
// window's overlay: a GtkTextView ("ZeloEditBoxText"), or a GtkEntry that
// shows no text ("ZeloEditBoxPassword") while the password type is on,
// both in one box named "ZeloEditBox". Positions and sizes come in engine
// pixels and are kept in points (pixels / ratio, truncated); the field's
// centre is (x + width / 2, y + height / 2). Every edit of the player
// passes the delegate's input filter; the input method's composition text
// shows in the field while it is typed.
//
// Thread: main.
#include "IEditBox.h"
#include "UIEditBox.h"
#include "ZeloEditBoxDelegate.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

namespace zelo {

class ZeloEditBox : public IEditBox {
public:
  ZeloEditBox(GtkOverlay* parent, ZeloEditBoxDelegate& delegate, float ratio);
  ~ZeloEditBox() override;
  ZeloEditBox(const ZeloEditBox&) = delete;
  ZeloEditBox& operator=(const ZeloEditBox&) = delete;

  void setPosX(int x) override;
  void setPosY(int y) override;
  void setWidth(int width) override;
  void setHeight(int height) override;
  void setValue(const std::string& text) override;
  void setVisible(bool visible) override;
  void setFocus(bool focus) override;
  void setTextColor(float red, float green, float blue, float alpha) override;
  void setTextSize(int size) override;
  void setMaxLength(int length) override;
  void setPasswordType(bool password) override;
  void setRegular(const std::string& pattern) override;
  void setNumberOnly(bool on) override { m_pEditBox.setNumberOnly(on); }
  void setMultiAble(bool on) override;
  void setForbidEdit(bool on) override;

  // The text without the six-per-em spaces some input methods insert.
  std::string getValue() const;
  int getMaxLength() const { return m_nMaxLength; }
  // Points the field moves with the game view while the keyboard is up.
  void setViewShift(int shift);
  int posX() const { return m_nPosX; }
  int posY() const { return m_nPoyY; }
  int width() const { return m_nWidth; }
  int height() const { return m_nHeight; }
  GtkWidget* widget() const { return m_box; }
  GtkWidget* textView() const { return m_view; }
  GtkWidget* passwordEntry() const { return m_entry; }

private:
  static void onInsert(GtkTextBuffer* buffer, GtkTextIter* at, char* text, int length,
                       ZeloEditBox* self);
  static void onDeleteRange(GtkTextBuffer* buffer, GtkTextIter*, GtkTextIter*, ZeloEditBox* self);
  static void onEntryInsert(GtkEditable* entry, char* text, int length, int* position,
                            ZeloEditBox* self);
  static void onEntryDelete(GtkEditable* entry, int, int, ZeloEditBox* self);
  static void onChanged(void*, ZeloEditBox* self);
  static void onPreedit(GtkWidget*, char* preedit, ZeloEditBox* self);
  static void onSetFocus(GtkWindow*, GtkWidget* focus, ZeloEditBox* self);
  // Answers whether the insertion may go on.
  bool filter(long location, const std::string& replacement);
  void replaceLater(std::string text, long cursor);
  void setText(const std::string& text, long cursor = -1);
  void setLayoutParams();
  void applyStyle();
  void resign();
  bool editing(GtkWidget* focus) const;
  GtkWidget* current() const { return m_password ? m_entry : m_view; }

  ZeloEditBoxDelegate& m_delegate;
  UIEditBox m_pEditBox;
  GtkWidget* m_box = nullptr;
  GtkWidget* m_scroller = nullptr;
  GtkWidget* m_view = nullptr;
  GtkWidget* m_entry = nullptr;
  GtkCssProvider* m_css = nullptr;
  gulong m_setFocusHandler = 0;
  GtkWidget* m_toplevel = nullptr;
  int m_nPosX = 0;
  int m_nPoyY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nMaxLength = -1;
  int m_shift = 0;
  int m_textSize = 16;
  GdkRGBA m_color{0, 0, 0, 1};
  float m_fRetinaValue;
  bool m_password = false;
  bool m_programmatic = false;
  bool m_composing = false;
  bool m_editing = false;
  // Deferred text replacements check it is still there.
  std::shared_ptr<int> m_alive = std::make_shared<int>(1);
};

} // namespace zelo
