/*
 * Checks that deleting backward removes a whole emoji sequence, in UTF-16 units and in the code
 * points a text widget counts. It also checks the emoji table behind the keys and the conversion
 * between emoji and their escaped text, both ways.
 */
#include "BXEmojiDeletion.h"
#include "BXStickerDataManager.h"
#include "NSStringEmoji.h"

#include <gtest/gtest.h>

namespace zelo {
namespace {

TEST(BXEmojiDeletion, DeletesWholeSequencesEndingAtTheCaret) {
  struct Case {
    const char* name;
    std::u16string text;
    size_t start;
    size_t length;
    std::u16string after;
    size_t caret;
  };
  // Positions are UTF-16 units: "a" plus a flag is 1 + 4 = 5, and deleting the flag leaves the
  // caret at 1. Regional indicators pair up from the left, so of three only the last two units go.
  // A selection is cut exactly as given, even through a flag.
  const Case cases[] = {
      {"flag: two regional indicators, four units", u"a\U0001F1E8\U0001F1F3", 5, 0, u"a", 1},
      {"base with skin tone", u"ok\U0001F44D\U0001F3FD", 6, 0, u"ok", 2},
      {"base with the emoji variation selector", u"\u2764\uFE0F", 2, 0, u"", 0},
      {"lone emoji: its two units", u"x\U0001F620", 3, 0, u"x", 1},
      {"letter: one unit", u"ab", 2, 0, u"a", 1},
      {"Chinese letter", u"好评", 2, 0, u"好", 1},
      {"emoji in the middle, caret right after it", u"a\U0001F620b", 3, 0, u"ab", 1},
      {"caret after a letter that follows an emoji", u"\U0001F620b", 3, 0, u"\U0001F620", 2},
      {"selection goes whole, emoji or not", u"a\U0001F1E8\U0001F1F3b", 1, 2, u"a\U0001F1F3b", 1},
      {"caret at 0 does nothing", u"ab", 0, 0, u"ab", 0},
      {"empty text does nothing", u"", 0, 0, u"", 0},
      {"selection past the end is clamped", u"abc", 1, 99, u"a", 1},
      {"third regional indicator alone", u"\U0001F1E8\U0001F1F3\U0001F1FA", 6, 0, u"\U0001F1E8\U0001F1F3", 4},
      {"code point outside the pattern goes whole, not half", u"a\U0001F004", 3, 0, u"a", 1},
  };
  for (const Case& c : cases) {
    BXEmojiDeletion::Result result = BXEmojiDeletion::deleteBackward(c.text, c.start, c.length);
    EXPECT_EQ(result.text, c.after) << c.name;
    EXPECT_EQ(result.caret, c.caret) << c.name;
  }
}

TEST(BXEmojiDeletion, WorksOnWidgetTextInCodePoints) {
  // "赞👍🏽!" with the caret after the skin tone (code point 3).
  BXEmojiDeletion::Utf8Result result = BXEmojiDeletion::deleteBackwardUtf8("赞👍🏽!", 3, 0);
  // The thumb and its skin tone are two code points, so the caret goes from 3 to 1.
  EXPECT_EQ(result.text, "赞!");
  EXPECT_EQ(result.caretChars, 1u);
  result = BXEmojiDeletion::deleteBackwardUtf8("🇨🇳", 2, 0);
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.caretChars, 0u);
}

TEST(BXStickerDataManager, OffersTheThirtySevenEmojiInKeyOrder) {
  const auto& emojis = BXStickerDataManager::sharedInstance().allEmojis();
  // Fatal, since emojis[19] below needs the entries to exist.
  ASSERT_EQ(emojis.size(), 37u);
  EXPECT_EQ(emojis.front().image, "😠");
  // Twelve plain characters spelling the two surrogates of U+1F620, not the emoji itself.
  EXPECT_EQ(emojis.front().text, "\\uD83D\\uDE20");
  EXPECT_EQ(emojis[19].image, "😄");
  EXPECT_EQ(emojis.back().image, "😉");
  for (const BXEmoji& emoji : emojis) {
    EXPECT_EQ(NSStringEmoji::emojiImage(NSStringEmoji::emojiText(emoji.image)), emoji.image);
  }
  // The typed backslash is doubled so that it cannot be taken for the start of an escape, and the
  // hex digits come out in lower case.
  EXPECT_EQ(NSStringEmoji::emojiText("a\\😠"), "a\\\\\\ud83d\\ude20");
  EXPECT_EQ(NSStringEmoji::emojiImage("\\uZZ12"), "\\uZZ12") << "a malformed escape stays as written";
}

} // namespace
} // namespace zelo
