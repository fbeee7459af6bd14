/*
 * Turns script calls on an input box into commands for the platform's edit box. Most setters store
 * the new value and then post it through one helper, so position, size, style and flags are read
 * back from fields without asking the platform. Sizes are multiplied by the box's scale only on
 * their way out. The text differs because the player can change it too: getValue picks between the
 * value last set, the text of a running input event and the field's own text. focus, blur and the
 * destructor keep the script runtime's current input in step.
 */
#include "JSIOSEditBox.h"

#include "JMEditBoxCommand.h"
#include "JMEditBoxFunctions.h"
#include "JMMemorySurvey.h"
#include "JMNumberParse.h"
#include "JMScriptEnvironment.h"
#include "JMScriptRuntime.h"
#include "JSCClass.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {

constexpr const char* kIOSEditBoxSurveyName = "iOSEditBox";

// A command fills in just what it uses, a number in p1 or p2, a switch in flag or a text, and
// leaves the rest at the defaults.
void post(int code, int p1 = 0, int p2 = 0, bool flag = true, const char* text = nullptr) {
  iosPostCmdToEditBox(code, p1, p2, flag, text);
}

// Gives 0 without a runtime. getValue reads 0 as "no value set", so it then does not rely on the
// stored text.
int32_t currentFrame() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? runtime->frameCount() : 0;
}

} // namespace

void JSIOSEditBox::install() { provideEnvStep(JMEnvStep::Input, [] { defineJSClass(); }); }

// Setters such as setLeft are bound twice, so box.left = 5 and box.setLeft(5) run the same code.
// Reading the value property runs getValue, which changes state, unlike the other property
// getters.
void JSIOSEditBox::defineJSClass() {
  auto& c = JSCClass<JSIOSEditBox>::getInstance();
  c.addProperty("left", &JSIOSEditBox::left, &JSIOSEditBox::setLeft);
  c.addProperty("top", &JSIOSEditBox::top, &JSIOSEditBox::setTop);
  c.addProperty("width", &JSIOSEditBox::width, &JSIOSEditBox::setWidth);
  c.addProperty("height", &JSIOSEditBox::height, &JSIOSEditBox::setHeight);
  c.addProperty("opacity", &JSIOSEditBox::opacity, &JSIOSEditBox::setOpacity);
  c.addProperty("style", &JSIOSEditBox::style, &JSIOSEditBox::setStyle);
  c.addProperty("value", &JSIOSEditBox::getValue, &JSIOSEditBox::setValue);
  c.addProperty("visible", &JSIOSEditBox::visible, &JSIOSEditBox::setVisible);
  c.addMethod("addEventListener", &JSIOSEditBox::addEventListener);
  c.addMethod("setLeft", &JSIOSEditBox::setLeft);
  c.addMethod("setTop", &JSIOSEditBox::setTop);
  c.addMethod("setWidth", &JSIOSEditBox::setWidth);
  c.addMethod("setHeight", &JSIOSEditBox::setHeight);
  c.addMethod("setOpacity", &JSIOSEditBox::setOpacity);
  c.addMethod("setValue", &JSIOSEditBox::setValue);
  c.addMethod("getValue", &JSIOSEditBox::getValue);
  c.addMethod("setStyle", &JSIOSEditBox::setStyle);
  c.addMethod("setVisible", &JSIOSEditBox::setVisible);
  c.addMethod("focus", &JSIOSEditBox::focus);
  c.addMethod("blur", &JSIOSEditBox::blur);
  c.addMethod("setColor", &JSIOSEditBox::setColor);
  c.addMethod("setFontSize", &JSIOSEditBox::setFontSize);
  c.addMethod("setPos", &JSIOSEditBox::setPos);
  c.addMethod("setSize", &JSIOSEditBox::setSize);
  c.addMethod("setCursorPosition", &JSIOSEditBox::setCursorPosition);
  c.addMethod("setScale", &JSIOSEditBox::setScale);
  c.addMethod("setMaxLength", &JSIOSEditBox::setMaxLength);
  c.addMethod("setType", &JSIOSEditBox::setType);
  c.addMethod("setNumberOnly", &JSIOSEditBox::setNumberOnly);
  c.addMethod("setRegular", &JSIOSEditBox::setRegular);
  c.addMethod("setFont", &JSIOSEditBox::setFont);
  c.addMethod("setMultiAble", &JSIOSEditBox::setMultiAble);
  c.addMethod("setForbidEdit", &JSIOSEditBox::setForbidEdit);
  c.addMethod("getForbidEdit", &JSIOSEditBox::getForbidEdit);
  c.addConstructor<>();
  c.exportAsConstructor("MorixInput");
}

JSIOSEditBox::JSIOSEditBox() {
  JMMemorySurvey::GetInstance()->newClass(kIOSEditBoxSurveyName, static_cast<int32_t>(sizeof(JSIOSEditBox)),
                                          this);
}

// The text field's change path must never reach a box that is gone.
JSIOSEditBox::~JSIOSEditBox() {
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->forgetInput(this);
  JMMemorySurvey::GetInstance()->releaseClass(kIOSEditBoxSurveyName, this);
}

// The cast cuts towards zero: a width of 25 at scale 0.5 is 12.5 and goes out as 12. Callers keep
// the unscaled number in their fields, so this loss does not build up over several scale changes.
int32_t JSIOSEditBox::scaled(float scale, int32_t value) const {
  return static_cast<int32_t>(scale * static_cast<float>(value));
}

void JSIOSEditBox::setLeft(int32_t left) {
  m_left = left;
  post(kEditPosX, left);
}

void JSIOSEditBox::setTop(int32_t top) {
  m_top = top;
  post(kEditPosY, top);
}

void JSIOSEditBox::setWidth(int32_t width) {
  m_width = width;
  post(kEditWidth, scaled(m_scaleX, width));
}

void JSIOSEditBox::setHeight(int32_t height) {
  m_height = height;
  post(kEditHeight, scaled(m_scaleY, height));
}

void JSIOSEditBox::setStyle(std::string style) {
  m_style = std::move(style);
  post(kEditStyle, 0, 0, true, m_style.c_str());
}

void JSIOSEditBox::setVisible(bool visible) {
  m_visible = visible;
  post(kEditVisible, 0, 0, visible);
}

void JSIOSEditBox::setValue(JSValueRef value) {
  JSContextRef ctx = currentJSContext();
  // The null pointer is tested first, so the engine is not asked about it. Null and undefined both
  // empty the box instead of being converted to text.
  bool none = !value || JSValueIsNull(ctx, value) || JSValueIsUndefined(ctx, value);
  m_value = none ? std::string() : jsValueToStdString(ctx, value);
  post(kEditValue, 0, 0, true, m_value.c_str());
  // Marks m_value as newer than the field. The mark counts in this frame only, and the next
  // getValue removes it.
  m_valueFrame = currentFrame();
}

// A value set in this frame may not have reached the text field yet.
std::string JSIOSEditBox::getValue() {
  // A value set in frame 40 and first read in frame 40 comes from m_value; first read in frame 41,
  // it comes from the field. A mark of 0 means nothing is pending.
  bool setThisFrame = m_valueFrame != 0 && m_valueFrame == currentFrame();
  m_valueFrame = 0;
  // m_typed is set only while onInput runs the listener, which then sees the text of that event. A
  // value the listener itself has just set wins over it.
  if (!setThisFrame) m_value = m_typed ? *m_typed : iosEditBoxGetValue();
  return m_value;
}

void JSIOSEditBox::addEventListener(std::string name, JSValueRef listener) {
  // Other event names are ignored without an error.
  if (name == "input") m_inputListener.set(this, listener);
}

// The runtime learns of this box before the focus command goes out, so the box is already the
// current input when the field takes the focus.
void JSIOSEditBox::focus() {
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance())
    runtime->setCurrentInput(this, m_token);
  post(kEditFocus);
}

void JSIOSEditBox::blur() {
  post(kEditBlur);
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->setCurrentInput(nullptr, {});
}

void JSIOSEditBox::setColor(std::string color) {
  post(kEditColor, static_cast<int32_t>(parseColorString(color.c_str())));
}

// Only the horizontal scale applies to the font: the default size 12 at a scale of 2 by 1 goes out
// as 24.
void JSIOSEditBox::setFontSize(int32_t size) {
  m_fontSize = size;
  post(kEditFontSize, scaled(m_scaleX, size));
}

// Positions go out unscaled, unlike sizes, and one command carries both coordinates.
void JSIOSEditBox::setPos(int32_t x, int32_t y) {
  m_left = x;
  m_top = y;
  post(kEditPos, x, y);
}

void JSIOSEditBox::setSize(int32_t width, int32_t height) {
  m_width = width;
  m_height = height;
  post(kEditSize, scaled(m_scaleX, width), scaled(m_scaleY, height));
}

void JSIOSEditBox::setCursorPosition(int32_t position) { post(kEditShowFocused, position); }

// Sends the font size and box size again from their unscaled fields. A width of 200 goes out as
// 300 at scale 1.5 and as 200 again at scale 1, so scales replace each other and do not multiply.
void JSIOSEditBox::setScale(double x, double y) {
  m_scaleX = static_cast<float>(x);
  m_scaleY = static_cast<float>(y);
  post(kEditFontSize, scaled(m_scaleX, m_fontSize));
  post(kEditSize, scaled(m_scaleX, m_width), scaled(m_scaleY, m_height));
}

void JSIOSEditBox::setMaxLength(int32_t length) {
  m_maxLength = length;
  post(kEditMaxLength, length);
}

// The comparison is exact. Any type other than "password" sends false, so a later change of type
// also switches the password mode off.
void JSIOSEditBox::setType(std::string type) {
  m_type = std::move(type);
  post(kEditPassword, 0, 0, m_type == "password");
}

// The switch is not kept here, so the box can neither report it nor send it again by itself.
void JSIOSEditBox::setNumberOnly(bool digitsOnly) { post(kEditNumberOnly, 0, 0, digitsOnly); }

void JSIOSEditBox::setRegular(std::string pattern) {
  m_regular = std::move(pattern);
  post(kEditRegular, 0, 0, true, m_regular.c_str());
}

void JSIOSEditBox::setMultiAble(bool multiLine) { post(kEditMultiAble, 0, 0, multiLine); }

void JSIOSEditBox::setForbidEdit(bool readOnly) {
  m_forbidEdit = readOnly;
  post(kEditForbidEdit, 0, 0, readOnly);
}

} // namespace zelo
