#pragma once
// Where on its line a script that does not parse fails. The engine's error
// names the line and the token it stopped at ("Unexpected token ';'"), but
// its column is that of whatever script asked for the evaluation (the
// loader's call), or none. The token's place is found with the engine's
// own parser: the text cut just after an appearance of the token before
// the offending one parses, or ends too early; cut after the offending one
// or any later one, it fails as the whole text does. A search over the
// token's appearances on the line takes a few parses, however long the line.
#include <JavaScriptCore/JavaScript.h>

#include <string>

namespace zelo {

class JSSyntaxErrorColumn {
public:
  // The 1-based column (in UTF-16 units, as the engine counts) of the token
  // the message names on the 1-based line; 0 when it names none found there.
  static int find(JSContextRef ctx, JSStringRef script, int line, const std::string& message);
};

} // namespace zelo
