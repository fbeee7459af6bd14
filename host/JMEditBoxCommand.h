#pragma once
// The edit-box commands the script's text input boxes send to the one
// native text field, and how the main thread carries them out. Codes:
//  1 x  2 y  3 width  4 height  5 value  6 style text  7 visible
//  8 focus  9 blur  10 colour 0xAARRGGBB  11 font size  12 x, y
//  13 width, height  14 focus and show  15 maximum length  16 password
//  17 regular expression  18 digits only  19 multi-line  20 read-only
// Any other code does nothing.
#include "IEditBox.h"

#include <cstdint>
#include <string>

namespace zelo {

struct postCmdToEditBoxParam {
  int32_t cmd = 0;
  int32_t nParam1 = 0;
  int32_t nParam2 = 0;
  bool bParam2 = true;
  std::string sParam3;
};

enum EditBoxCmd : int32_t {
  kEditPosX = 1, kEditPosY, kEditWidth, kEditHeight, kEditValue, kEditStyle, kEditVisible,
  kEditFocus, kEditBlur, kEditColor, kEditFontSize, kEditPos, kEditSize, kEditShowFocused,
  kEditMaxLength, kEditPassword, kEditRegular, kEditNumberOnly, kEditMultiAble, kEditForbidEdit
};

// Thread: main.
void postCmdToEditBox(IEditBox& box, const postCmdToEditBoxParam& param);
// Thread: main. "left:10px;top:20px": the keys left, top, width, height and
// font-size, each value's last two characters cut off when it is longer
// than two. An unknown key is logged and skipped; a part without a value
// is logged and ends the parsing.
void paserEditBoxStyle(IEditBox& box, const std::string& style);

} // namespace zelo
