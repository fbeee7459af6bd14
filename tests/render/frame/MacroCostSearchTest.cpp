// The macro measure against what the front end's preprocessor does: over
// families of macro texts (calls nested in arguments through every shape of
// macro, calls in bodies and #if expressions, chains, long arguments used
// again, long bodies), each doubling until the measure refuses it, the
// tokens the preprocessor really stores are counted and must stay within
// what the measure said, and the measure within a small factor of them.
// Each family must reach the bound and be refused with a log naming its
// macros.
#include "FrontEndTokenCount.h"
#include "JMMacroExpansion.h"
#include "JMShaderValidator.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Named apart: the files of this folder are compiled as one.
namespace zelo::macrocost {
namespace {

using test::FrontEndTokenCount;

// The front end stores a few dozen tokens of its own per text: the bodies
// of the macros it defines before the text's first line.
constexpr uint64_t kOwnTokens = 64;

std::string copies(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string shader(const std::string& defines, const std::string& expression) {
  return "precision mediump float;\nuniform float u;\n" + defines + "void main() { float x = " + expression +
         "; gl_FragColor = vec4(x); }\n";
}

std::string nested(const std::string& open, int depth, const std::string& inner = "u") {
  return copies(open, depth) + inner + copies(")", depth);
}

std::string chain(int length) {
  std::string text = "#define F0(a) a\n";
  for (int i = 1; i <= length; ++i)
    text += "#define F" + std::to_string(i) + "(a) F" + std::to_string(i - 1) + "(a)\n";
  return text;
}

struct Family {
  const char* name;
  std::function<std::string(int)> text;
  // A part of the refusal past the bound; none where the length bound
  // comes first.
  const char* refusal = "macro";
};

const std::vector<Family>& families() {
  static const std::vector<Family> all = {
      {"a parameter passed on", [](int n) { return shader("#define F(a) a\n", nested("F(", n)); }},
      {"a parameter unused", [](int n) { return shader("#define K(a) u\n", nested("K(", n)); }},
      {"in parentheses", [](int n) { return shader("#define F(a) (a)\n", nested("F(", n)); }},
      {"two parameters", [](int n) { return shader("#define F(a, b) a + b\n", nested("F(u, ", n)); }},
      {"through a second macro", [](int n) { return shader("#define F(a) a\n#define G(a) F(a)\n", nested("G(", n)); }},
      {"through an alias", [](int n) { return shader("#define F(a) a\n#define H F\n", nested("H(", n)); }},
      {"an object macro inside",
       [](int n) { return shader("#define F(a) a\n#define L u + u + u + u\n", nested("F(", n, "L")); }},
      {"a parameter used twice", [](int n) { return shader("#define D(a) (a + a)\n", nested("D(", n)); }},
      {"in a macro's body",
       [](int n) { return shader("#define F(a) a\n#define B " + nested("F(", n) + "\n", "B"); }},
      {"in an #if expression", [](int n) {
         return shader("#define F(a) a\n#if " + nested("F(", n, "1") + "\n#define R u\n#else\n#define R u\n#endif\n", "R");
       }},
      {"a chain with a long argument",
       [](int n) { return shader(chain(64), "F64(" + copies("u + ", n) + "u)"); }},
      {"a long argument used again", [](int n) {
         return shader("#define F(a) a\n#define G(a) F(F(F(F(a))))\n", "G(" + copies("u + ", n) + "u)");
       }},
      {"calls side by side", [](int n) { return shader("#define F(a) a\n", copies("F(F(F(u))) + ", n) + "u"); }},
      {"a long body", [](int n) { return shader("#define B " + copies("u ", 64 * n) + "\n", "u"); }, ""},
      {"a long body of one-character tokens",
       [](int n) { return shader("#define B " + copies("u+", 64 * n) + "\n", "u"); }, "tokens as written"},
  };
  return all;
}

TEST(MacroCostSearch, TheMeasureBoundsWhatThePreprocessorStoresAndEachFamilyIsRefusedPastIt) {
  for (const Family& family : families()) {
    SCOPED_TRACE(family.name);
    bool refused = false;
    int measured = 0;
    for (int n = 4; n <= (1 << 20) && !refused; n *= 2) {
      std::string text = family.text(n);
      if (text.size() > (size_t{2} << 20)) break;
      JMMacroExpansion::Cost cost = JMMacroExpansion::measure(text);
      if (!cost.refusal.empty()) {
        refused = true;
        EXPECT_NE(cost.refusal.find(family.refusal), std::string::npos) << n << ": " << cost.refusal;
        EXPECT_EQ(JMShaderValidator::preprocess(text, GL_FRAGMENT_SHADER), "") << n;
        continue;
      }
      FrontEndTokenCount::reset();
      EXPECT_NE(JMShaderValidator::preprocess(text, GL_FRAGMENT_SHADER), "") << n;
      uint64_t stored = FrontEndTokenCount::stored();
      EXPECT_LE(stored, cost.storedTokens + kOwnTokens) << n;
      EXPECT_LE(cost.storedTokens, 2 * stored + kOwnTokens) << n;
      EXPECT_LE(cost.argumentTokens, JMMacroExpansion::kMaxArgumentTokens) << n;
      ++measured;
    }
    EXPECT_GE(measured, 2);
    EXPECT_EQ(refused, *family.refusal != '\0');
  }
}

} // namespace
} // namespace zelo::macrocost
