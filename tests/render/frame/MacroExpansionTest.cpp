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
  // chain(2, "(@+@)", "u") gives X0 as u, X1 as (X0+X0) and X2 as (X1+X1), so X2 stands for four
  // u. The text grows by one line a level while the expansion doubles, which is how a short text
  // passes a bound.
  std::string text = "#define X0 " + bottom + "\n";
  for (int i = 1; i <= depth; ++i) {
    std::string below = "X" + std::to_string(i - 1);
    std::string body = level;
    // Each search starts again from the front of the body. It ends because the name put in holds
    // no "@" itself.
    for (size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, below);
    text += "#define X" + std::to_string(i) + " " + body + "\n";
  }
  return text;
}

// Naming only the top level makes the whole chain count, since each body leads to the one below.
std::string use(int depth) { return "void main() { gl_FragColor = vec4(X" + std::to_string(depth) + "); }\n"; }

// The chain and a use of its top.
std::string doubling(int depth, const std::string& level, const std::string& bottom) {
  return chain(depth, level, bottom) + use(depth);
}

// Zero times gives an empty text.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// parameters(3) gives "a0,a1,a2". The first name is written before the loop, so a count of zero
// still gives one parameter.
std::string parameters(int count) {
  std::string list = "a0";
  for (int i = 1; i < count; ++i) list += ",a" + std::to_string(i);
  return list;
}

// F_i(x) calls F_(i-1) twice through its object-like alias H_(i-1).
std::string aliasChain(int depth) {
  // H0 has no parameter list, so the call it takes part in appears only once H0 has been replaced
  // by F0.
  std::string text = "#define F0(x) (x+1.0)\n#define H0 F0\n";
  for (int i = 1; i <= depth; ++i) {
    std::string below = "H" + std::to_string(i - 1), level = std::to_string(i);
    // F2(x) becomes H1(H1(x)), and each H1 turns into F1, which holds two calls of H0. The calls
    // therefore double with each level, though no body names the function macro it ends up
    // calling.
    text += "#define F" + level + "(x) " + below + "(" + below + "(x))\n#define H" + level + " F" + level + "\n";
  }
  return text + "void main() { gl_FragColor = vec4(H" + std::to_string(depth) + "(1.0)); }\n";
}

// The doubling chain F_i(x) = F_(i-1)(F_(i-1)(x)) called through a name
// pasted together from two tokens.
std::string pastedCall(int depth) {
  // CAT joins F and the number into a name that the text never writes as a call: CAT(F, 40)(1.0)
  // becomes F40(1.0). A measure that only reads the names as written would miss the whole chain
  // behind it.
  std::string text = "#define CAT(a, b) a##b\n#define F0(x) (x+1.0)\n";
  for (int i = 1; i <= depth; ++i) {
    std::string below = "F" + std::to_string(i - 1);
    text += "#define F" + std::to_string(i) + "(x) " + below + "(" + below + "(x))\n";
  }
  return text + "void main() { gl_FragColor = vec4(CAT(F, " + std::to_string(depth) + ")(1.0)); }\n";
}

struct Case {
  const char* name;
  std::string source;
  // Only a part of the message is given, so a case names the bound it expects to meet and not the
  // full wording.
  const char* refusal;  // a part of the reason, or empty when the text passes
};

// Cases come as refused and passing neighbours where they can, so a bound that is too strict fails
// here as well as one that is too loose.
TEST(MacroExpansion, RefusesOnlyTextsThatExpandPastTheBounds) {
  const std::string longName(200, 'v');
  // Doubling 24 times gives 16,777,216 copies of the bottom, doubling 12 times only 4,096. The
  // long names double just 15 times, to 32,768 copies, but at 200 characters each that makes
  // 6,553,600 characters, so that case meets the bound on characters and not the one on tokens.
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
      {"a #if of deep parentheses", "#if " + repeated("(", 100000) + "1" + repeated(")", 100000) + "\n#endif\n",
       "longer than"},
      {"a #if of empty macros", "#define E\n#if " + repeated("E ", 100000) + "1\n#endif\n", "longer than"},
      {"a #if that expands long", "#define P (((((((((((((((((((((((((((((((((\n#if " + repeated("P ", 200) + "1\n#endif\n",
       "longer than"},
      {"a plain #if", "#define A 2\n#if (A + 1) * 2 > 0 && defined(A) || !defined(B)\n#endif\n", ""},
      {"a macro of many parameters", "#define F(" + parameters(1000) + ") a0\n", "parameters"},
      {"a macro of a few parameters", "#define F(" + parameters(16) + ") a0\nfloat f() { return F(" +
                                         repeated("1.0,", 15) + "1.0); }\n", ""},
      {"calls nested in arguments", "#define F(x) x\nfloat f() { return " + repeated("F(", 100000) + "1.0" +
                                        repeated(")", 100000) + "; }\n", "too complex"},
      {"more written tokens than the preprocessor may read",
       "void main() { " + repeated("{", 800000) + repeated("}", 800000) + " }\n", "tokens as written"},
      {"as many in a macro never used", "#define B " + repeated("{", 1600000) + "\n", "tokens as written"},
      {"calls through aliases doubling 40 times", aliasChain(40), "macros"},
      {"calls through aliases doubling 12 times", aliasChain(12), "macro"},
      {"calls through aliases doubling 4 times", aliasChain(4), ""},
      {"a call through a macro's result",
       "#define D(x) (x+x)\n#define G(x) D\n#define Q(x) G(0)(G(0)(x))\n" + doubling(24, "Q(@)", "u"), "macros"},
      {"a call through an argument", "#define D(x) (x+x)\n#define A(f, x) f(f(x))\n" + doubling(24, "A(D, @)", "u"),
       "macros"},
      {"a call through a name pasted together", pastedCall(40), "pastes tokens"},
      {"a pasting macro never used", "#define CAT(a, b) a##b\nvoid main() { gl_FragColor = vec4(1.0); }\n", ""},
      {"a #line of deep parentheses", "#line " + repeated("(", 100000) + "1" + repeated(")", 100000) + "\n",
       "longer than"},
      {"no macros", "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why = JMMacroExpansion::check(c.source);
    // The passing cases need a comparison of their own, because searching for an empty text
    // succeeds in any message and would let a refusal through.
    if (*c.refusal == '\0') {
      EXPECT_EQ(why, "");
    } else {
      // The whole reason is printed on failure, which shows when a text was refused by another
      // bound than the one its case is about.
      EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
    }
  }
}

} // namespace
} // namespace zelo
