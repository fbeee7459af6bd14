#pragma once
// The native class behind the script constructor "MorixInput": a text
// input box over the game view. Every instance keeps its own position,
// size, style, value and flags and sends each change as an edit-box
// command to the one native text field, which all instances share. Text
// the player types comes back as an "input" event of the focused box.
//
// Threads: every member runs on the script thread and only posts; the
// commands run on the main thread in posting order. Posted input events
// hold a weak reference to the box's token and do nothing once it is gone.
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JSIOSEditBox : public JsObjBase, public JSObjNode {
public:
  // Makes the environment set-up register "MorixInput".
  static void install();
  static void defineJSClass();

  JSIOSEditBox();
  ~JSIOSEditBox() override;

  int32_t left() const { return m_left; }
  void setLeft(int32_t left);
  int32_t top() const { return m_top; }
  void setTop(int32_t top);
  int32_t width() const { return m_width; }
  void setWidth(int32_t width);
  int32_t height() const { return m_height; }
  void setHeight(int32_t height);
  double opacity() const { return m_opacity; }
  void setOpacity(double opacity) { m_opacity = static_cast<float>(opacity); }
  std::string style() const { return m_style; }
  void setStyle(std::string style);
  bool visible() const { return m_visible; }
  void setVisible(bool visible);
  void setValue(JSValueRef value);
  std::string getValue();

  void addEventListener(std::string name, JSValueRef listener);
  void focus();
  void blur();
  void setColor(std::string color);
  void setFontSize(int32_t size);
  void setPos(int32_t x, int32_t y);
  void setSize(int32_t width, int32_t height);
  void setCursorPosition(int32_t position);
  void setScale(double x, double y);
  void setMaxLength(int32_t length);
  void setType(std::string type);
  void setNumberOnly(bool digitsOnly);
  void setRegular(std::string pattern);
  void setFont(std::string) {}
  void setMultiAble(bool multiLine);
  void setForbidEdit(bool readOnly);
  bool getForbidEdit() const { return m_forbidEdit; }

  // Thread: script. The player changed the text to typed while this box
  // had the focus; the listener reads the value as typed then, not as the
  // field holds it by the time the event runs.
  void onInput(const std::string& typed) {
    m_typed = &typed;
    m_inputListener.callNoArgs();
    m_typed = nullptr;
  }

private:
  int32_t scaled(float scale, int32_t value) const;

  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_valueFrame = 0;
  bool m_visible = false;
  float m_opacity = 1.0f;
  int32_t m_maxLength = 0;
  int32_t m_fontSize = 12;
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  std::string m_type;
  std::string m_style;
  std::string m_value;
  const std::string* m_typed = nullptr;
  std::string m_regular;
  bool m_forbidEdit = false;
  std::shared_ptr<int> m_token = std::make_shared<int>(1);
  JSValueSlot m_inputListener;
};

} // namespace zelo
