/*
 * Works out what one backward delete takes out of a text. deleteBackwardUtf8 turns UTF-8 and code
 * point positions into UTF-16, hands the work to deleteBackward and converts text and caret back.
 * deleteBackward removes a selection if there is one; otherwise it asks matchEndingAt for an emoji
 * sequence that ends at the caret and falls back to a single code point. The one thing kept
 * between calls is the compiled pattern.
 */
#include "BXEmojiDeletion.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace zelo {

namespace {

// Tried in this order: a flag, a base with a skin tone, a base with the
// emoji variation selector, a base alone.
const icu::RegexPattern* emojiPattern() {
  // Compiled on the first call and kept. If compiling fails the null is kept too, and
  // matchEndingAt then reports 0, so deletes go by code point.
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    const char16_t* base = u"[\\u2600-\\u27BF\\U0001F300-\\U0001F77F\\U0001F900-\\U0001F9FF]";
    // The order of alternatives matters: the first that fits wins. The skin tones also lie in the
    // base range, so with the lone base first a base plus tone would give two matches, and a
    // delete would take the tone alone.
    std::u16string source = u"[\\U0001F1E6-\\U0001F1FF][\\U0001F1E6-\\U0001F1FF]|";
    source += base + std::u16string(u"[\\U0001F3FB-\\U0001F3FF]|");
    source += base + std::u16string(u"\\uFE0F|");
    source += base;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(source.data(), static_cast<int32_t>(source.size())), 0,
                                   parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

// UTF-16 offset of the code point index chars in text.
size_t unitsOfChars(const icu::UnicodeString& text, size_t chars) {
  // Capped before it is narrowed to int32_t, so a count past the end lands at the end of the text.
  int32_t capped = static_cast<int32_t>(std::min<size_t>(chars, static_cast<size_t>(text.countChar32())));
  return static_cast<size_t>(text.moveIndex32(0, capped));
}

} // namespace

size_t BXEmojiDeletion::matchEndingAt(const std::u16string& text, size_t caret) {
  const icu::RegexPattern* pattern = emojiPattern();
  if (!pattern || caret == 0 || caret > text.size()) return 0;
  icu::UnicodeString subject(text.data(), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
  if (U_FAILURE(status)) return 0;
  // Matches are found from the start of the text, so flag letters pair from the left. With three
  // in a row, a caret after the second gives 4; after the third it gives 0, and the caller removes
  // that letter's two units.
  while (matcher->find(status) && U_SUCCESS(status)) {
    int32_t start = matcher->start(status);
    int32_t end = matcher->end(status);
    if (static_cast<size_t>(end) == caret) return static_cast<size_t>(end - start);
    // Matches come in rising order, so no later one can end at the caret.
    if (static_cast<size_t>(start) >= caret) break;
  }
  return 0;
}

BXEmojiDeletion::Result BXEmojiDeletion::deleteBackward(const std::u16string& text, size_t selectionStart,
                                                        size_t selectionLength) {
  size_t start = std::min(selectionStart, text.size());
  size_t length = std::min(selectionLength, text.size() - start);
  Result result{text, start};
  if (length > 0) {
    result.text.erase(start, length);
    return result;
  }
  if (start == 0) return result;
  size_t remove = matchEndingAt(text, start);
  if (remove == 0) {
    // One code unit, but never half of a surrogate pair: that would leave
    // text that no longer encodes.
    remove = 1;
    if (start >= 2 && U16_IS_TRAIL(text[start - 1]) && U16_IS_LEAD(text[start - 2])) remove = 2;
  }
  result.text.erase(start - remove, remove);
  result.caret = start - remove;
  return result;
}

BXEmojiDeletion::Utf8Result BXEmojiDeletion::deleteBackwardUtf8(const std::string& text, size_t selectionStartChars,
                                                                size_t selectionLengthChars) {
  icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
  size_t start = unitsOfChars(units, selectionStartChars);
  size_t end = unitsOfChars(units, selectionStartChars + selectionLengthChars);
  Result deleted = deleteBackward(std::u16string(units.getBuffer(), static_cast<size_t>(units.length())), start,
                                  end - start);
  icu::UnicodeString after(deleted.text.data(), static_cast<int32_t>(deleted.text.size()));
  Utf8Result result;
  after.toUTF8String(result.text);
  // Code points before the caret, the unit the caller counts in.
  result.caretChars = static_cast<size_t>(after.countChar32(0, static_cast<int32_t>(deleted.caret)));
  return result;
}

} // namespace zelo
