#pragma once
// Measures what a shader text's macros expand to, without expanding them:
// each macro's size is worked out once per definition (and once per size of
// its arguments), so a chain of macros that doubles at every level is
// measured in steps linear in its length. The front end and the driver
// expand every token; a text whose expansion passes the bounds is refused
// before either sees it.
//
// The measure follows the preprocessor closely enough to bound it: object-
// and function-like macros, #undef, arguments expanded before they are
// substituted, a macro not expanded inside itself. Conditional sections are
// all counted, which only errs on the large side. A macro that pastes tokens
// (##, which GLSL ES does not have) is refused where it is expanded: the
// name it makes may call any macro, and the front end's preprocessor
// expands that call whatever it costs.
//
// Thread: any.
#include <cstdint>
#include <string>

namespace zelo {

class JMMacroExpansion {
public:
  // Bounds of a shader's text after expansion.
  static constexpr uint64_t kMaxTokens = uint64_t{1} << 19;
  static constexpr uint64_t kMaxCharacters = uint64_t{2} << 20;
  // Bound of the preprocessor's work: tokens read, an argument's each time
  // it is expanded or read again after substitution. The front end takes
  // about a second for 260,000 such reads and four times as long for each
  // fourfold more; a text of plain tokens within kMaxTokens stays within it.
  static constexpr uint64_t kMaxWork = uint64_t{3} << 18;
  // Bound of one #if, #elif or #line expression (every directive whose
  // expression the front end evaluates), in the tokens its evaluator reads
  // as written and as expanded. The front end evaluates it recursively,
  // a call or more a token, and slower than linearly in its length.
  static constexpr uint64_t kMaxConditionTokens = 4096;
  // Bound of a function-like macro's parameter list: the front end checks
  // each parameter against all those before it.
  static constexpr size_t kMaxParameters = 256;

  // Empty when the expanded text stays within the bounds, else the reason.
  static std::string check(const std::string& source);
};

} // namespace zelo
