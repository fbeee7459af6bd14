// CSS-like font texts to font descriptions.
#include "FontInfo.h"
#include "FontInfoCache.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace zelo::test {
namespace {

// One font text and the description it must give. tokenError says whether parsing must also log
// the token message, since some texts fall back to defaults silently and others with a message.
struct Case {
  const char* text;
  int style, weight, size;
  const char* family;
  int32_t extraValue;
  uint32_t extraColour;
  int decoration;
  uint32_t decorationColour;
  bool tokenError;
};

// Defaults are normal style, weight 400, size 16 and Arial. Numeric weights drop to the hundred,
// so 650 gives 600, while 1000 leaves 400. A size counts only when something follows it: "12px"
// alone keeps 16. After the family come up to two pairs of number and colour, the first for the
// extra fields and the second for the decoration. "#ff0000" gets full alpha and becomes
// 0xFFFF0000, while the eight digits of "#80ff8000" carry their own.
const Case kCases[] = {
    {"bold 12px Arial", 0, 700, 12, "Arial", 0, 0, 0, 0, false},
    {"italic bold 20px SimHei", 1, 700, 20, "SimHei", 0, 0, 0, 0, false},
    {"oblique bolder 8px X", 2, 700, 8, "X", 0, 0, 0, 0, false},
    {"12px", 0, 400, 16, "Arial", 0, 0, 0, 0, true},
    {"Arial", 0, 400, 16, "Arial", 0, 0, 0, 0, true},
    {"bold Arial", 0, 700, 16, "Arial", 0, 0, 0, 0, true},
    {"700 12px Arial", 0, 700, 12, "Arial", 0, 0, 0, 0, false},
    {"650 12px Arial", 0, 600, 12, "Arial", 0, 0, 0, 0, false},
    {"1000 12px Arial", 0, 400, 12, "Arial", 0, 0, 0, 0, false},
    {"1000px Arial", 0, 400, 16, "Arial", 0, 0, 0, 0, false},
    {"12pt Arial", 0, 400, 16, "Arial", 0, 0, 0, 0, true},
    {"small Serif", 0, 400, 13, "Serif", 0, 0, 0, 0, false},
    {"large Serif", 0, 400, 19, "Serif", 0, 0, 0, 0, false},
    {"50% Serif", 0, 400, 16, "Serif", 0, 0, 0, 0, false},
    {"12px 3", 0, 400, 12, "Arial", 0, 0, 0, 0, false},
    {"12px Arial, SimHei", 0, 400, 12, "Arial", 0, 0, 0, 0, false},
    {"12px  Arial", 0, 400, 12, " Arial", 0, 0, 0, 0, false},
    {"12px Arial 2 #ff0000 1 #00ff00", 0, 400, 12, "Arial", 2, 0xFFFF0000u, 1, 0xFF00FF00u, false},
    {"12px Arial 1", 0, 400, 12, "Arial", 1, 0, 0, 0, false},
    {"12px cafe", 0, 400, 12, "cafe", 0, 0, 0, 0, false},
    {"12px #fff", 0, 400, 12, "#fff", 0, 0, 0, 0, false},
    {"12px Arial#ff", 0, 400, 12, "Arial#ff", 0, 0, 0, 0, false},
    {"12px Heiti SC", 0, 400, 12, "Heiti SC", 0, 0, 0, 0, false},
    {"12px sans-serif 3 #ff0000", 0, 400, 12, "sans-serif", 3, 0xFFFF0000u, 0, 0, false},
    {"BOLD 12px Arial", 0, 400, 16, "Arial", 0, 0, 0, 0, true},
    {"24px 微软雅黑 0 #0 1 #80ff8000", 0, 400, 24, "微软雅黑", 0, 0xFF000000u, 1, 0x80FF8000u, false},
};

TEST(FontInfo, ParsesTheTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A new capture for each row, so a token error from an earlier row cannot satisfy this one.
    LogCapture log;
    FontInfo info;
    info.parse(c.text);
    EXPECT_EQ(info.style, c.style);
    EXPECT_EQ(info.weight, c.weight);
    EXPECT_EQ(info.size, c.size);
    EXPECT_STREQ(info.family, c.family);
    EXPECT_EQ(info.extraValue, c.extraValue);
    EXPECT_EQ(info.extraColour, c.extraColour);
    EXPECT_EQ(info.decoration, c.decoration);
    EXPECT_EQ(info.decorationColour, c.decorationColour);
    EXPECT_EQ(log.contains("getToken Error1"), c.tokenError);
  }
}

TEST(FontInfo, CutsALongFamilyAtACharacterBoundary) {
  std::string family(63, 'x');
  // 63 bytes plus the three of this character make 66. Cutting by bytes alone would leave a broken
  // UTF-8 sequence at the end, so the whole character has to go.
  family += "你"; // bytes 64..66 would not fit
  FontInfo info;
  info.parse(("12px " + family).c_str());
  EXPECT_EQ(std::string(info.family), std::string(63, 'x'));
}

TEST(FontInfoCache, OneDescriptionPerExactText) {
  FontInfoCache cache;
  FontInfo* a = cache.getFontInfo("12px Arial");
  EXPECT_EQ(cache.getFontInfo("12px Arial"), a);
  // The second space makes another key, although both texts ask for the same size. The new
  // description takes the next id, and the repeated lookup above used none up.
  FontInfo* b = cache.getFontInfo("12px  Arial");
  EXPECT_NE(b, a);
  EXPECT_EQ(b->id, a->id + 1);
  EXPECT_EQ(cache.size(), 2u);
}

} // namespace
} // namespace zelo::test
