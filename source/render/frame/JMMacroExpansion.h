#pragma once
// Measures what a shader text's macros cost the front end's preprocessor,
// without expanding them: the tokens it leaves and the tokens it stores on
// the way. Each macro's size is worked out once per definition (and once
// per size of its arguments), so a chain of macros that doubles at every
// level is measured in steps linear in its length. The front end and the
// driver expand every token; a text whose expansion passes the bounds is
// refused before either sees it.
//
// The measure follows the preprocessor closely enough to bound it from
// above: object- and function-like macros, #undef, a macro not expanded
// inside itself, and what the preprocessor stores: each #define's body,
// and for each call each argument twice, as written (collected from
// whatever it reads, itself the expansion of an enclosing call) and as
// expanded before it is substituted. A call nested in an argument is so
// collected again at every level it lies in: F(F(...F(u)...)) n deep
// stores about n * n tokens. Conditional sections are all counted, which
// only errs on the large side. A macro that pastes tokens (##, which GLSL
// ES does not have) is refused where it is expanded: the name it makes may
// call any macro, and the front end's preprocessor expands that call
// whatever it costs.
//
// Thread: any.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelo {

class JMMacroExpansion {
public:
  // Bounds of a shader's text after expansion: what the parser reads.
  static constexpr uint64_t kMaxTokens = uint64_t{1} << 19;
  static constexpr uint64_t kMaxCharacters = uint64_t{2} << 20;
  // Bound of the tokens the preprocessor stores for the arguments of
  // calls. They take it about a microsecond and 150 bytes each, for each
  // of the two or three times the text goes through the front end, and
  // the driver's preprocessor does as much again: within this bound a
  // compile spends a few tenths of a second on them.
  static constexpr uint64_t kMaxArgumentTokens = uint64_t{1} << 17;
  // Bound of the text's tokens as written. A text within the length bound
  // stays within it unless it is made of one-character tokens; the
  // front end stores those of a #define's body, and a space between two
  // of them as one more.
  static constexpr uint64_t kMaxWrittenTokens = uint64_t{1} << 20;
  // Bound of one #if, #elif or #line expression (every directive whose
  // expression the front end evaluates), in the tokens its evaluator reads
  // as written and as expanded. The front end evaluates it recursively,
  // a call or more a token, and slower than linearly in its length.
  static constexpr uint64_t kMaxConditionTokens = 4096;
  // Bound of a function-like macro's parameter list: the front end checks
  // each parameter against all those before it.
  static constexpr size_t kMaxParameters = 256;
  // What the front end takes of memory for each token its preprocessor
  // stores (the token, its text and the growth of the list holding it)
  // and for each token its parser reads (the tree built of it).
  static constexpr uint64_t kBytesPerStoredToken = 192;
  static constexpr uint64_t kBytesPerParsedToken = 256;

  struct Cost {
    // Empty when the text stays within the bounds, else why it does not,
    // as a compile log's line.
    std::string refusal;
    // Tokens the parser reads: the text's, macros expanded.
    uint64_t expandedTokens = 0;
    // Tokens the preprocessor stores: #define bodies and arguments.
    uint64_t storedTokens = 0;
    // Of those, the arguments' as written and as expanded.
    uint64_t argumentTokens = 0;
    // The front end's memory for one pass over the text.
    uint64_t frontEndBytes() const {
      return storedTokens * kBytesPerStoredToken + expandedTokens * kBytesPerParsedToken;
    }
  };

  static Cost measure(const std::string& source);
  // measure(source).refusal.
  static std::string check(const std::string& source);
};

} // namespace zelo
