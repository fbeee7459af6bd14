// The edit-box commands as the main thread carries them out against the
// text field, and the style text of command 6.
#include "JMEditBoxCommand.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// Writes down every call the commands make.
class RecordingEditBox : public zelo::IEditBox {
public:
  // One entry per call in the order made, so a comparison checks the setters, their values and
  // their sequence at once.
  std::vector<std::string> calls;

  void setPosX(int x) override { note("x", x); }
  void setPosY(int y) override { note("y", y); }
  void setWidth(int w) override { note("width", w); }
  void setHeight(int h) override { note("height", h); }
  void setValue(const std::string& text) override { calls.push_back("value " + text); }
  void setVisible(bool on) override { note("visible", on); }
  void setFocus(bool on) override { note("focus", on); }
  // Three decimals make the byte-to-float step visible: in 0x80FF8000 red is 255/255 = 1.000,
  // green 128/255 = 0.502 and blue 0.000. The leading 0x80 doesn't reach alpha.
  void setTextColor(float r, float g, float b, float a) override {
    char text[64];
    snprintf(text, sizeof text, "colour %.3f %.3f %.3f %.1f", r, g, b, a);
    calls.push_back(text);
  }
  void setTextSize(int size) override { note("size", size); }
  void setMaxLength(int n) override { note("max", n); }
  void setPasswordType(bool on) override { note("password", on); }
  void setRegular(const std::string& p) override { calls.push_back("regular " + p); }
  void setNumberOnly(bool on) override { note("digits", on); }
  void setMultiAble(bool on) override { note("multi", on); }
  void setForbidEdit(bool on) override { note("readonly", on); }

private:
  // Booleans arrive here as int, so on and off are written as 1 and 0.
  void note(const char* what, int value) { calls.push_back(std::string(what) + " " + std::to_string(value)); }
};

// Every command gets a new box, so the result holds only its own calls. The flag is true unless a
// test passes it.
std::vector<std::string> run(int cmd, int p1 = 0, int p2 = 0, bool flag = true,
                             const std::string& text = "") {
  RecordingEditBox box;
  zelo::postCmdToEditBox(box, {cmd, p1, p2, flag, text});
  return box.calls;
}

using Calls = std::vector<std::string>;

TEST(EditBoxCommand, EachCodeCallsTheTextField) {
  EXPECT_EQ(run(1, 7), Calls{"x 7"});
  EXPECT_EQ(run(4, 9), Calls{"height 9"});
  EXPECT_EQ(run(5, 0, 0, true, "hi"), Calls{"value hi"});
  // Command 7 takes its state from the flag. Commands 8 and 9 have the state fixed in the code: 9
  // removes the focus although the flag is true by default.
  EXPECT_EQ(run(7, 0, 0, false), Calls{"visible 0"});
  EXPECT_EQ(run(8), Calls{"focus 1"});
  EXPECT_EQ(run(9), Calls{"focus 0"});
  // Alpha is always 1; red, green and blue from 0xAARRGGBB.
  EXPECT_EQ(run(10, static_cast<int>(0x80FF8000u)), Calls{"colour 1.000 0.502 0.000 1.0"});
  // Commands 12 and 13 carry two values, and the horizontal one is set first.
  EXPECT_EQ(run(12, 3, 4), (Calls{"x 3", "y 4"}));
  EXPECT_EQ(run(13, 30, 40), (Calls{"width 30", "height 40"}));
  // The 99 is ignored: command 14 only gives the focus and then shows the field.
  EXPECT_EQ(run(14, 99), (Calls{"focus 1", "visible 1"}));
  EXPECT_EQ(run(15, 5), Calls{"max 5"});
  EXPECT_EQ(run(17, 0, 0, true, "^[a-z]+$"), Calls{"regular ^[a-z]+$"});
  EXPECT_EQ(run(20, 0, 0, true), Calls{"readonly 1"});
  // Codes 0 and 21 lead to no call on the text field.
  EXPECT_TRUE(run(0).empty());
  EXPECT_TRUE(run(21).empty());
}

TEST(EditBoxCommand, StyleTextSkipsUnknownKeysAndStopsAtAPartWithoutValue) {
  zelo::test::LogCapture log;
  // Parts are split at semicolons and carried out from left to right; the px unit is dropped, so
  // 10px sets 10.
  EXPECT_EQ(run(6, 0, 0, true, "left:10px;top:20px"), (Calls{"x 10", "y 20"}));
  // An unknown key is logged and passed over, and the parts after it still take effect.
  EXPECT_EQ(run(6, 0, 0, true, "width:100px;bogus:3;top:7px"), (Calls{"width 100", "y 7"}));
  EXPECT_TRUE(log.contains("editBox paserStyle error: bogus"));
  // A part without a colon ends the reading: width has already been set and stays, while left is
  // never reached.
  EXPECT_EQ(run(6, 0, 0, true, "width:100px;top;left:5px"), Calls{"width 100"});
  EXPECT_TRUE(log.contains("editBox style error: [top]"));
  // Values of up to two characters are read whole; empty parts are skipped.
  EXPECT_EQ(run(6, 0, 0, true, ";;font-size:12;;height:8px"), (Calls{"size 12", "height 8"}));
}

} // namespace
