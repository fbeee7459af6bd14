#pragma once
// The one native text field over the game view, as the edit-box commands
// drive it. Sizes and positions are engine pixels; the field turns them
// into points itself.
//
// Thread: main, every method.
#include <string>

namespace zelo {

class IEditBox {
public:
  virtual ~IEditBox() = default;

  virtual void setPosX(int x) = 0;
  virtual void setPosY(int y) = 0;
  virtual void setWidth(int width) = 0;
  virtual void setHeight(int height) = 0;
  virtual void setValue(const std::string& text) = 0;
  virtual void setVisible(bool visible) = 0;
  // true: shown and given the keyboard; false: loses the keyboard, hidden.
  virtual void setFocus(bool focus) = 0;
  virtual void setTextColor(float red, float green, float blue, float alpha) = 0;
  virtual void setTextSize(int size) = 0;
  virtual void setMaxLength(int length) = 0;
  virtual void setPasswordType(bool password) = 0;
  virtual void setRegular(const std::string& pattern) = 0;
  virtual void setNumberOnly(bool digitsOnly) = 0;
  virtual void setMultiAble(bool multiLine) = 0;
  virtual void setForbidEdit(bool readOnly) = 0;
};

} // namespace zelo
