/*
 * Turns numbered edit-box commands and a small style text into calls on the IEditBox interface.
 * postCmdToEditBox picks the setter by code and passes on whichever parameter that command uses;
 * the style command goes through paserEditBoxStyle, which splits the text and calls the same
 * position and size setters. No state is kept between calls.
 */
#include "JMEditBoxCommand.h"

#include "JMLog.h"

#include <cstdlib>
#include <vector>

namespace zelo {

namespace {

// Repeated, leading and trailing separators yield no part: "a;;b;" gives "a" and "b". Once no
// separator is left, start moves past the end of the text, which ends the loop.
std::vector<std::string> nonEmptyParts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "20px" becomes "20" and then 20; a plain "20" is short enough to be kept whole. Text that does
// not start with a number gives 0.
int styleNumber(std::string value) {
  if (value.size() > 2) value.resize(value.size() - 2);
  return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

} // namespace

void paserEditBoxStyle(IEditBox& box, const std::string& style) {
  std::vector<std::string> parts = nonEmptyParts(style, ';');
  // An empty text, or one of separators only, has no parts; it is put back whole so that the loop
  // below logs it as an error.
  if (parts.empty()) parts.push_back(style);
  for (const std::string& part : parts) {
    std::vector<std::string> pieces = nonEmptyParts(part, ':');
    if (pieces.size() < 2) {
      JM_LOG_ERROR("editBox style error: [%s]", part.c_str());
      // Settings from earlier parts have been applied by now and stay.
      return;
    }
    const std::string& name = pieces[0];
    int value = styleNumber(pieces[1]);
    if (name == "left") box.setPosX(value);
    else if (name == "top") box.setPosY(value);
    else if (name == "width") box.setWidth(value);
    else if (name == "height") box.setHeight(value);
    else if (name == "font-size") box.setTextSize(value);
    else JM_LOG_ERROR("editBox paserStyle error: %s", name.c_str());
  }
}

void postCmdToEditBox(IEditBox& box, const postCmdToEditBoxParam& p) {
  switch (p.cmd) {
  case kEditPosX: box.setPosX(p.nParam1); break;
  case kEditPosY: box.setPosY(p.nParam1); break;
  case kEditWidth: box.setWidth(p.nParam1); break;
  case kEditHeight: box.setHeight(p.nParam1); break;
  case kEditValue: box.setValue(p.sParam3); break;
  case kEditStyle: paserEditBoxStyle(box, p.sParam3); break;
  case kEditVisible: box.setVisible(p.bParam2); break;
  case kEditFocus: box.setFocus(true); break;
  case kEditBlur: box.setFocus(false); break;
  case kEditColor: {
    // 0x00FF8000 gives red 1.0, green 128 / 255 = 0.50 and blue 0. The top byte is ignored and the
    // colour is set fully opaque.
    auto packed = static_cast<uint32_t>(p.nParam1);
    box.setTextColor(((packed >> 16) & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f,
                     (packed & 0xFF) / 255.0f, 1.0f);
    break;
  }
  case kEditFontSize: box.setTextSize(p.nParam1); break;
  case kEditPos: box.setPosX(p.nParam1); box.setPosY(p.nParam2); break;
  case kEditSize: box.setWidth(p.nParam1); box.setHeight(p.nParam2); break;
  case kEditShowFocused: box.setFocus(true); box.setVisible(true); break;
  case kEditMaxLength: box.setMaxLength(p.nParam1); break;
  case kEditPassword: box.setPasswordType(p.bParam2); break;
  case kEditRegular: box.setRegular(p.sParam3); break;
  case kEditNumberOnly: box.setNumberOnly(p.bParam2); break;
  case kEditMultiAble: box.setMultiAble(p.bParam2); break;
  case kEditForbidEdit: box.setForbidEdit(p.bParam2); break;
  default: break;
  }
}

} // namespace zelo
