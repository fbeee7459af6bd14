#pragma once
// Tokenizer of CSS-like font texts ('italic bold 20px SimHei'): a small
// state machine over two static tables. Every keyword carries its trailing
// space, a number is absorbed digit by digit, and the family is reached only
// after a size. Works in place on the text; never allocates.
// Thread: any; the tables are constant.
#include <cstdint>

namespace zelo {

class FontToken {
public:
  // States getToken answers: 1 end or error, 2 family reached, 3..19 the
  // keyword and number tokens listed in FontToken.cpp.
  enum : int {
    kEnd = 1,
    kFamily = 2,
    kNormal = 3,
    kItalic = 4,
    kOblique = 5,
    kBold = 8,
    kBolder = 9,
    kNumber = 12,
    kSmall = 13,
    kSmaller = 14,
    kMedium = 15,
    kLarge = 16,
    kLarger = 17,
    kPixels = 18,
    kPercent = 19,
  };

  explicit FontToken(const char* text);

  // The next token's state; start and length say where it lies in the text
  // (spaces absorbed before it included).
  int getToken(const char** start, int* length);

private:
  void loadRange();

  int m_state = 0;
  const char* m_text;
  const char* m_cursor;
  int m_first = 0;
  int m_count = 0;
};

} // namespace zelo
