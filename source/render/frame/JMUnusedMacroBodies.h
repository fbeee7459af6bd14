#pragma once
// Leaves out of a shader text the bodies of macros it never names again.
//
// The front end's preprocessor stores every token of a #define's body as
// it reads the directive, a space between two as one more, grows and then
// copies that list whole, and the driver's preprocessor does as much again
// for each of its compiles: a megabyte's body costs seconds even when no
// line uses it. A body nothing expands cannot change what the text
// compiles to, only what reading it says: so a body is left out only when
// reading it can draw no message from either preprocessor (plain words,
// short decimal numbers, operators and spaces; no comment, quote,
// backslash or directive sign) and when nothing else in the text could
// expand its name: the name appears elsewhere only where a line asks
// whether it is defined (#ifdef, #ifndef, #undef, defined), never in a use,
// a second #define or a comment, and the text has no ## that could paste
// it together. The directive and its name stay, so the name is defined as
// before, a reserved name or a bad parameter list is refused as before,
// and every line keeps its number.
//
// Thread: any.
#include <string>

namespace zelo {

class JMUnusedMacroBodies {
public:
  // The text with such bodies left out; the text itself when it has none.
  static std::string dropped(const std::string& source);
};

} // namespace zelo
