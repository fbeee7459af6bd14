#pragma once
// Script text built from outside text: a text becomes a double-quoted
// string literal that no quote, backslash or line break in it can end;
// bytes that are not UTF-8 become U+FFFD. Thread: any; no state.
#include <string>

namespace zelo {

std::string scriptStringLiteral(const std::string& text);

} // namespace zelo
