#pragma once
// What the emoji keyboard's delete key does to the comment text: a whole
// emoji sequence (a flag, a base with a skin tone or the emoji variation
// selector, or a base alone) that ends at the caret goes at once. Positions
// and lengths are UTF-16 code units. Thread: any.
#include <string>

namespace zelo {

class BXEmojiDeletion {
public:
  struct Result {
    std::u16string text;
    size_t caret = 0;
  };

  // selection (start, length) is clamped to the text. With the caret at 0
  // and nothing selected nothing changes; a selection goes whole; otherwise
  // the emoji match ending at the caret, or else the one code point before
  // it. The caret ends at the start of what was deleted.
  static Result deleteBackward(const std::u16string& text, size_t selectionStart, size_t selectionLength);

  // The same on UTF-8 text with a selection in code points (what a text
  // widget reports).
  struct Utf8Result {
    std::string text;
    size_t caretChars = 0;
  };
  static Utf8Result deleteBackwardUtf8(const std::string& text, size_t selectionStartChars,
                                       size_t selectionLengthChars);

  // The whole-sequence search, for the table of cases: the length of the
  // emoji match that ends exactly at caret, or 0.
  static size_t matchEndingAt(const std::u16string& text, size_t caret);
};

} // namespace zelo
