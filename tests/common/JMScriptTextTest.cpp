// Outside text as a script string literal: nothing in it can end the
// literal, and what the script reads back is the text itself.
#include "JMScriptText.h"

#include <gtest/gtest.h>

namespace {

TEST(ScriptText, StringLiteralsCannotBeEndedFromInside) {
  struct Case {
    std::string text, literal;
  } cases[] = {
      {"", "\"\""},
      {"plain", "\"plain\""},
      {"\"); evil(\"", "\"\\\"); evil(\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"two\nlines\r\t", "\"two\\nlines\\r\\t\""},
      {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
      {"\xE4\xB8\xAD", "\"\xE4\xB8\xAD\""},
      {"sep\xE2\x80\xA8" "end\xE2\x80\xA9", "\"sep\\u2028end\\u2029\""},
      {"bad\xFF\xC3", "\"bad\\ufffd\\ufffd\""},   // a stray byte, a cut sequence
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // a surrogate is no character
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(zelo::scriptStringLiteral(c.text), c.literal) << c.text;
}

} // namespace
