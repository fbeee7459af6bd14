// Macro bodies no line names again are left out of what the compilers
// read, and leaving them out changes nothing the front end answers: a
// table of the texts that keep their bodies and those that lose them, and
// a searcher over generated texts (definitions of every shape, bodies of
// plain and troublesome tokens, names used, tested, undefined, defined
// again or pasted) that checks the front end's verdict, log and
// preprocessed text against the text as written.
#include "JMShaderValidator.h"
#include "JMUnusedMacroBodies.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Named apart: the files of this folder are compiled as one.
namespace zelo::unusedbodies {
namespace {

struct Case {
  const char* text;
  const char* expected;
};

TEST(UnusedMacroBodies, LeavesOutOnlyBodiesNothingNamesAndNothingReadsAMessageFrom) {
  const Case cases[] = {
      // Left out: the directive and its name stay, the line keeps its place.
      {"#define B u + 1.5 * (u - .5)\nx", "#define B\nx"},
      {"  # define B 1 2 3\r\nx", "  # define B\r\nx"},
      {"#define F(a, b) a + b\nx", "#define F(a, b)\nx"},
      {"#define F() u\n#define G u\n", "#define F()\n#define G\n"},
      {"#define GL_B u\n", "#define GL_B\n"},
      {"#define B 123456789 0 1. 12.345\n", "#define B\n"},
      // Named again only where a line asks whether it is defined.
      {"#define B u\n#ifdef B\n#endif\n", "#define B\n#ifdef B\n#endif\n"},
      {"#define B u\n# ifndef\tB \r\n#endif\n", "#define B\n# ifndef\tB \r\n#endif\n"},
      {"#define B u\n#if defined(B) || defined C\n#endif\n#undef B\n",
       "#define B\n#if defined(B) || defined C\n#endif\n#undef B\n"},
      // Named again where it may expand: a use, an #if, a test with more on
      // its line, a second definition, a comment, or after a number.
      {"#define B u\nx = B;\n", nullptr},
      {"#define B u\n#if B\n#endif\n", nullptr},
      {"#define B u\n#if defined(B) && B\n#endif\n", nullptr},
      {"#define B u\n#if defined(B\n#endif\n", nullptr},
      {"#define B u\n#ifdef B C\n#endif\n", nullptr},
      {"#define B u\n#define D defined(B)\n", "#define B u\n#define D\n"},
      {"#define B u\nx \\\n#ifdef B\n", nullptr},
      {"#define B u\n#define B u\n", nullptr},
      {"#define B u\n// B\n", nullptr},
      {"#define B u\nx = 2B;\n", nullptr},
      {"#define B u\nx = 1uB;\n", nullptr},
      {"#define B B\n", nullptr},
      // A pasted name may be any name.
      {"#define B u\n#define P(a, b) a##b\n", nullptr},
      // Bodies a preprocessor reads a message from, or that hold a comment.
      {"#define B 1234567890\n", nullptr},
      {"#define B 09\n", nullptr},
      {"#define B 0x1F\n", nullptr},
      {"#define B 1e5\n", nullptr},
      {"#define B 1.0f\n", nullptr},
      {"#define B 2u\n", nullptr},
      {"#define B 1.5.3\n", nullptr},
      {"#define B \"s\"\n", nullptr},
      {"#define B u # u\n", nullptr},
      {"#define B u @\n", nullptr},
      {"#define B u /* c */\n", nullptr},
      {"#define B u */ float v;\n", nullptr},
      {"#define B u // c\n", nullptr},
      {"#define B u \\\nv\n", nullptr},
      {"#define B u\rfloat v;\n", nullptr},
      // Not a plain #define line.
      {"x \\\n#define B u\n", nullptr},
      {"/**/#define B u\n", nullptr},
      {"#define F(a a) u\n", nullptr},
      {"#define F(a,) u\n", nullptr},
      {"#define B\n", nullptr},
      {"#define B   \n", nullptr},
      {"#defineB u\n", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JMUnusedMacroBodies::dropped(c.text), c.expected ? c.expected : c.text) << c.text;
}

// Texts of a few definitions and lines that name them, drawn from parts
// that each stress one rule of the front end's reading.
class TextMaker {
public:
  explicit TextMaker(unsigned seed) : m_random(seed) {}

  std::string text() {
    std::string text = "precision mediump float;\nuniform float u;\n";
    bool hidden = pick(4) == 0;
    if (hidden) text += "#if 0\n";
    for (int i = 0, n = 1 + pick(3); i < n; ++i) text += definition();
    if (hidden) text += "#endif\n";
    for (int i = 0, n = pick(3); i < n; ++i) text += oneOf(kMentions);
    text += "void main() { gl_FragColor = vec4(" + oneOf(kUses) + "); }\n";
    return pick(5) == 0 ? crlf(text) : text;
  }

private:
  static inline const std::vector<std::string> kNames = {"B", "C", "F", "GL_B", "__B", "defined", "u", "main"};
  static inline const std::vector<std::string> kParameters = {"", "", "", "(a)", "(a, b)", "( )", "(a a)", "(a,)", " (a)"};
  static inline const std::vector<std::string> kPrefixes = {"", "", "", "  ", "\t", "# ", "x \\\n", "/**/ "};
  static inline const std::vector<std::string> kPlainTokens = {
      "u", "a", "b", "x", "+", "-", "*", "/", "(", ")", "1", "0", "1.5", ".5", "7.", "123456789", ";", "{", "}",
      ",", "?", ":", "==", "<<", "[", "]", ".", "  ", "\t", "vec4", "gl_FragColor", "B", "C"};
  static inline const std::vector<std::string> kTroublesomeTokens = {
      "1234567890", "09", "00", "0x1F", "1e5", "1.0f", "2u", "1.5.3", "\"s\"", "'", "\\", "#", "##", "@", "$", "`",
      "/*", "*/", "//", "\xc3\xa9", "\r", "\v", "GL_x", "__x", std::string(300, 'w')};
  static inline const std::vector<std::string> kMentions = {
      "", "#ifdef B\n#endif\n", "#if defined(C)\n#endif\n", "#undef B\n", "#define B u\n", "#define F(a) a\n",
      "// B C F\n", "/* B */\n", "float v = 2B;\n", "#define P(a, b) a##b\n", "#ifndef F\n#endif\n",
      "#if defined B && B > 0\n#endif\n", "#if defined ( F ) || defined(C\n#endif\n", "#elif defined F\n",
      "#if B\n#endif\n", "#ifdef C u\n#endif\n", "# undef\tC \n", "#undef B\nfloat w = B;\n",
      "#ifdef B\n#define B u u\n#endif\n"};
  static inline const std::vector<std::string> kUses = {"u", "u", "u", "B", "C", "F(u)", "F", "B + C"};

  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
  const std::string& oneOf(const std::vector<std::string>& list) { return list[pick(static_cast<int>(list.size()))]; }

  std::string definition() {
    std::string line = oneOf(kPrefixes) + "#define " + oneOf(kNames) + oneOf(kParameters);
    for (int i = 0, n = 1 + pick(6); i < n; ++i)
      line += (pick(2) ? " " : "") + (pick(6) == 0 ? oneOf(kTroublesomeTokens) : oneOf(kPlainTokens));
    return line + "\n";
  }

  static std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  }

  std::mt19937 m_random;
};

TEST(UnusedMacroBodiesSearch, LeavingOutABodyChangesNoVerdictLogOrPreprocessedText) {
  TextMaker maker(105);
  int changed = 0;
  for (int i = 0; i < 600; ++i) {
    std::string text = maker.text();
    std::string dropped = JMUnusedMacroBodies::dropped(text);
    if (dropped == text) continue;
    ++changed;
    for (int32_t type : {GL_FRAGMENT_SHADER, GL_VERTEX_SHADER}) {
      EXPECT_EQ(JMShaderValidator::check(dropped, type), JMShaderValidator::check(text, type)) << text;
      EXPECT_EQ(JMShaderValidator::preprocess(dropped, type), JMShaderValidator::preprocess(text, type)) << text;
    }
  }
  // The search reaches texts whose bodies are left out, not only those
  // that keep them.
  EXPECT_GT(changed, 100);
}

} // namespace
} // namespace zelo::unusedbodies
