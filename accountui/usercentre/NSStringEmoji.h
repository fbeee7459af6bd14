#pragma once
// Emoji written as ASCII: every UTF-16 code unit outside ASCII as a
// backslash-u escape of four hexadecimal digits, a backslash as two. Thread:
// any; no state.
#include <string>

namespace zelo {

class NSStringEmoji {
public:
  // Decodes escape text to UTF-8. A malformed escape stays as it is written;
  // a lone surrogate becomes U+FFFD.
  static std::string emojiImage(const std::string& escaped);
  // Encodes UTF-8 text as escape text (lower-case hexadecimal).
  static std::string emojiText(const std::string& text);
};

} // namespace zelo
