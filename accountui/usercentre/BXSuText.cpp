/*
 * Turns loosely typed JSON values into label text through JMLooseRead.
 */
#include "BXSuText.h"

#include "JMLooseRead.h"

#include <unicode/unistr.h>

namespace zelo {

std::string BXSuText::of(const JMJson& value) { return JMLooseRead::text(value).value_or(std::string()); }

std::string BXSuText::of(const JMJson& object, const char* key) { return JMLooseRead::fieldText(object, key); }

// An emoji such as U+1F600 counts as 2, U+4E2D as 1.
int BXSuText::utf16Length(const std::string& text) { return icu::UnicodeString::fromUTF8(text).length(); }

} // namespace zelo
