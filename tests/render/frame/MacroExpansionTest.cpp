// What a shader's macros expand to, measured without expanding them: texts
// whose expansion passes the bounds are refused at once, others pass.
#include "JMMacroExpansion.h"

#include <gtest/gtest.h>

#include <string>

namespace zelo {
namespace {

// Levels 1..depth of macros, each level's body with "@" for the one below,
// the lowest being bottom.
std::string chain(int depth, const std::string& level, const std::string& bottom) {
  std::string text = "#define X0 " + bottom + "\n";
  for (int i = 1; i <= depth; ++i) {
    std::string below = "X" + std::to_string(i - 1);
    std::string body = level;
    for (size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, below);
    text += "#define X" + std::to_string(i) + " " + body + "\n";
  }
  return text;
}

std::string use(int depth) { return "void main() { gl_FragColor = vec4(X" + std::to_string(depth) + "); }\n"; }

// The chain and a use of its top.
std::string doubling(int depth, const std::string& level, const std::string& bottom) {
  return chain(depth, level, bottom) + use(depth);
}

struct Case {
  const char* name;
  std::string source;
  const char* refusal;  // a part of the reason, or empty when the text passes
};

TEST(MacroExpansion, RefusesOnlyTextsThatExpandPastTheBounds) {
  const std::string longName(200, 'v');
  const Case cases[] = {
      {"object macros doubling 24 times", doubling(24, "(@+@)", "u"), "tokens"},
      {"object macros doubling 12 times", doubling(12, "(@+@)", "u"), ""},
      {"function macros doubling", "#define D(x) (x+x)\n" + doubling(24, "D(@)", "u"), "tokens"},
      {"arguments expanded inside arguments", "#define D(a, b) (a+b)\n" + doubling(24, "D(@, @)", "u"), "tokens"},
      {"long names", doubling(15, "@+@", longName), "characters"},
      {"continued lines", doubling(30, "(@+\\\n@)", "u"), "tokens"},
      {"a top redefined before its use", chain(30, "(@+@)", "u") + "#undef X30\n#define X30 u\n" + use(30), ""},
      {"redefined before any use",
       "#define A (B+B)\n#define B (C+C)\n#undef A\n#define A B\n#define C u\nfloat f() { return A; }\n", ""},
      {"a macro never expanded inside itself", "#define A A+A+A\nfloat f() { return A; }\n", ""},
      {"macros in a comment", "/* #define A (B+B)\n */ float f() { return 1.0; }\n", ""},
      {"macros in a condition", chain(24, "(@+@)", "1") + "#if X24 > 0\n#endif\n", "tokens"},
      {"no macros", "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why = JMMacroExpansion::check(c.source);
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

} // namespace
} // namespace zelo
