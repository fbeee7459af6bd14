/*
 * Splits the shader text into tokens and walks them once, keeping the open expression levels,
 * loops and structures on stacks; the walk ends at the first bound exceeded, whose message becomes
 * the result. For each token the walk first settles whether a loop's body begins there, then
 * handles it as a word (loops, structures) or a punctuator (operators, groups, statement ends),
 * and last compares the depth reached with the limit. Tokens are views into the caller's string,
 * which therefore has to outlive the measure.
 */
#include "JMShaderNesting.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zelo {

// Named apart from the macro measure's helpers, which share a unity
// translation unit with these.
namespace nesting {

enum class Kind { word, number, punctuator };

struct Token {
  Kind kind;
  std::string_view text;
};

// The casts here matter: the ctype functions are undefined for negative values, which a signed
// char holds for bytes above 127.
bool wordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool wordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t punctuatorLength(std::string_view rest) {
  // Longer operators stand before their own prefixes, so "<<=" counts as one operator and not as
  // "<<" and "=".
  static const char* const kLong[] = {"<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
                                      "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|="};
  for (const char* p : kLong) {
    std::string_view op(p);
    if (rest.substr(0, op.size()) == op) return op.size();
  }
  // Whatever else comes, even a character the language does not know, is one token of length 1, so
  // the tokenizer always advances.
  return 1;
}

// A number runs on through letters, dots and an exponent's sign.
size_t numberLength(std::string_view rest) {
  size_t n = 1;
  // In hex an e is a digit: "0xe+1" gives three tokens, while "1.0e-3" gives one.
  bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
  while (n < rest.size()) {
    char c = rest[n];
    bool sign = (c == '+' || c == '-') && !hex && (rest[n - 1] == 'e' || rest[n - 1] == 'E');
    if (!wordPart(c) && c != '.' && !sign) break;
    ++n;
  }
  return n;
}

// The text's tokens; directive lines and comments are left out.
std::vector<Token> tokensOf(std::string_view text) {
  std::vector<Token> tokens;
  bool lineStart = true;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') lineStart = true;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    if ((c == '#' && lineStart) || rest.substr(0, 2) == "//") {
      size_t end = text.find('\n', i);
      // Stops at the newline, not past it, so that the loop sees it and sets lineStart for the
      // next line.
      i = end == std::string_view::npos ? text.size() : end;
      continue;
    }
    lineStart = false;
    if (rest.substr(0, 2) == "/*") {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
      continue;
    }
    Kind kind = wordStart(c) ? Kind::word : digit(c) || (c == '.' && rest.size() > 1 && digit(rest[1])) ? Kind::number
                                                                                                      : Kind::punctuator;
    size_t length = 1;
    if (kind == Kind::word) {
      while (length < rest.size() && wordPart(rest[length])) ++length;
    } else if (kind == Kind::number) {
      length = numberLength(rest);
    } else {
      length = punctuatorLength(rest);
    }
    tokens.push_back({kind, rest.substr(0, length)});
    i += length;
  }
  return tokens;
}

// Words that may stand before a name or a "(" without making a declaration or a call. Without
// this, "return a, b" would pass for a declaration and its comma would not be counted.
bool isControlWord(std::string_view word) {
  static const std::unordered_set<std::string_view> kWords = {"if", "for", "while", "do", "return", "else"};
  return kWords.count(word) != 0;
}

bool isDeclarationWord(std::string_view word) {
  static const std::unordered_set<std::string_view> kWords = {
      "const", "attribute", "uniform", "varying", "invariant", "precision", "highp", "mediump", "lowp",
      "float", "int",       "bool",    "void",    "vec2",      "vec3",      "vec4",  "ivec2",   "ivec3",
      "ivec4", "bvec2",     "bvec3",   "bvec4",   "mat2",      "mat3",      "mat4",  "sampler2D",
      "samplerCube", "struct"};
  return kWords.count(word) != 0;
}

// One level of an expression: the statement itself or a group in
// parentheses or brackets. Commas separate a call's arguments or a
// declaration's names side by side; elsewhere each comma nests.
struct Level {
  int commas = 0;
  int operators = 0;
  // The most operators in a piece already ended by a comma. In "f(a + b * c, d)" the group keeps 2
  // from its first piece, so its depth is 1 + 0 + 2 + 0 = 3.
  int mostOperators = 0;
  int deepestGroup = 0;
  bool commasSideBySide = false;
  int depth() const { return 1 + commas + std::max(operators, mostOperators) + deepestGroup; }
};

struct Loop {
  enum class State { header, bodyNext, body } state;
  // m_parens at the loop's keyword. The header ends when a closing bracket brings the count back
  // to this, so calls inside the condition do not end it.
  int parens;
  // The braces around the body: a block's own, or those the single
  // statement lies in.
  int braces;
  bool block = false;
};

struct Structure {
  std::string_view name;
  int braces;
  int depth;
};

class Measure {
public:
  explicit Measure(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

  std::string run() {
    startStatement(0);
    for (m_at = 0; m_at < m_tokens.size(); ++m_at) {
      const Token& token = m_tokens[m_at];
      enterLoopBody(token);
      if (token.kind == Kind::word) word(token.text);
      else if (token.kind == Kind::punctuator) punctuator(token.text);
      if (!m_error.empty()) return m_error;
      // Example "a = b * (c + d)": at "(" the statement has two operators and depth 3, which goes
      // to m_below; the "+" makes the group 2 deep, so 5 is compared. After ")" the statement
      // alone gives 1 + 2 + 2 = 5 again. A depth of 256 passes, 257 is refused.
      if (m_below.back() + m_levels.back().depth() > JMShaderNesting::kMaxExpressionDepth)
        return "ERROR: the shader nests an expression deeper than " +
               std::to_string(JMShaderNesting::kMaxExpressionDepth);
    }
    return std::string();
  }

private:
  bool next(std::string_view text) const {
    return m_at + 1 < m_tokens.size() && m_tokens[m_at + 1].text == text;
  }

  // Drops groups a malformed statement left open. From here on m_levels and m_below each hold
  // m_parens + 1 entries, which open and close keep up.
  void startStatement(size_t first) {
    Level level;
    if (first < m_tokens.size()) {
      const Token& token = m_tokens[first];
      // A declaration starts with a type, a structure's name among them.
      bool typed = first + 1 < m_tokens.size() && m_tokens[first + 1].kind == Kind::word &&
                   !isControlWord(token.text);
      level.commasSideBySide = token.kind == Kind::word && (isDeclarationWord(token.text) || typed);
    }
    m_levels.assign(1, level);
    m_below.assign(1, 0);
    m_parens = 0;
  }

  void open(bool sideBySide) {
    // Summed before the new level is pushed, since it has to cover the enclosing levels only.
    m_below.push_back(m_below.back() + m_levels.back().depth());
    m_levels.push_back(Level{});
    m_levels.back().commasSideBySide = sideBySide;
    ++m_parens;
  }

  void close() {
    // A closing bracket without an opener removes nothing: the statement's own level stays, so
    // back() is valid everywhere.
    if (m_levels.size() > 1) {
      int depth = m_levels.back().depth();
      m_levels.pop_back();
      m_below.pop_back();
      m_levels.back().deepestGroup = std::max(m_levels.back().deepestGroup, depth);
    }
    if (m_parens > 0) --m_parens;
    if (!m_loops.empty() && m_loops.back().state == Loop::State::header && m_loops.back().parens == m_parens)
      m_loops.back().state = Loop::State::bodyNext;
  }

  void word(std::string_view text) {
    if (text == "for" || text == "while" || text == "do") {
      // A do has no header. The while after its body is pushed as a loop of its own, once the do
      // has been popped, and its semicolon ends it as an empty body.
      Loop::State state = text == "do" ? Loop::State::bodyNext : Loop::State::header;
      m_loops.push_back({state, m_parens, m_braces});
      if (static_cast<int>(m_loops.size()) > JMShaderNesting::kMaxLoopNesting)
        m_error = "ERROR: the shader nests loops deeper than " + std::to_string(JMShaderNesting::kMaxLoopNesting);
    }
    structureWord(text);
  }

  void punctuator(std::string_view text) {
    Level& level = m_levels.back();
    if (text == "(") {
      const Token* before = m_at > 0 ? &m_tokens[m_at - 1] : nullptr;
      open(before && before->kind == Kind::word && !isControlWord(before->text));
    } else if (text == "[") {
      // Counted before open, which adds this level's depth to m_below and may reallocate m_levels,
      // leaving the reference dangling.
      ++level.operators;
      open(false);
    } else if (text == ")" || text == "]") {
      close();
    } else if (text == ",") {
      level.mostOperators = std::max(level.mostOperators, level.operators);
      level.operators = 0;
      if (!level.commasSideBySide) ++level.commas;
    } else if (text == ";") {
      if (m_parens > 0) {
        // A semicolon in parentheses parts the clauses of a for header: each is measured afresh,
        // while the group stays open.
        bool sideBySide = level.commasSideBySide;
        level = Level{};
        level.commasSideBySide = sideBySide;
      } else {
        endStatement();
      }
    } else if (text == "{") {
      ++m_braces;
      openStructure();
      startStatement(m_at + 1);
    } else if (text == "}") {
      // The count drops first: structures and loops are closed by comparing their braces with the
      // count outside this brace.
      if (m_braces > 0) --m_braces;
      closeStructure();
      while (!m_loops.empty() && m_loops.back().braces > m_braces) m_loops.pop_back();
      endStatement();
    } else if (text != ":") {
      // The colon is left out because the "?" before it was already counted.
      ++level.operators;
    }
  }

  // The token after a loop's header starts its body: a block ends with
  // its brace, a single statement with its semicolon.
  void enterLoopBody(const Token& token) {
    if (m_loops.empty() || m_loops.back().state != Loop::State::bodyNext) return;
    m_loops.back().state = Loop::State::body;
    m_loops.back().block = token.text == "{";
    // This runs before the token's own handling, so the opening brace is not in m_braces yet.
    m_loops.back().braces = m_loops.back().block ? m_braces + 1 : m_braces;
  }

  // A statement ends; an else after it goes on with the same if.
  void endStatement() {
    startStatement(m_at + 1);
    // In "for (..) if (a) x; else y;" the first semicolon must not end the loop, as the else still
    // belongs to its body.
    if (next("else")) return;
    // One semicolon can end several loops, as in "for (..) for (..) x;". In "for (..) if (a) { x;
    // }" the inner semicolon lies one brace deeper than the loop's body, so the loop lasts until
    // the closing brace.
    while (!m_loops.empty() && m_loops.back().state == Loop::State::body && !m_loops.back().block &&
           m_loops.back().braces == m_braces)
      m_loops.pop_back();
  }

  void structureWord(std::string_view text) {
    if (text == "struct") {
      m_structPending = true;
      m_structName = std::string_view();
      return;
    }
    if (m_structPending && m_structName.empty()) {
      m_structName = text;
      return;
    }
    // With A holding only floats (depth 1), a member of type A makes B 2 deep, and a member of
    // type B makes C 3 deep. The match is by word alone.
    auto known = m_structDepths.find(text);
    if (known != m_structDepths.end() && !m_structures.empty())
      m_structures.back().depth = std::max(m_structures.back().depth, known->second + 1);
  }

  void openStructure() {
    if (m_structPending) m_structures.push_back({m_structName, m_braces, 1});
    m_structPending = false;
  }

  void closeStructure() {
    // Other blocks' braces come here too; only the brace that opened the innermost structure
    // closes it.
    if (m_structures.empty() || m_structures.back().braces <= m_braces) return;
    Structure done = m_structures.back();
    m_structures.pop_back();
    if (!m_structures.empty()) m_structures.back().depth = std::max(m_structures.back().depth, done.depth + 1);
    if (!done.name.empty()) m_structDepths[done.name] = done.depth;
    if (done.depth > JMShaderNesting::kMaxStructNesting) m_error = "ERROR: structures may nest at most four deep";
  }

  std::vector<Token> m_tokens;
  size_t m_at = 0;
  std::vector<Level> m_levels;
  // The depth of the levels below each open level, when it opened.
  std::vector<int> m_below;
  int m_parens = 0;
  int m_braces = 0;
  std::vector<Loop> m_loops;
  bool m_structPending = false;
  std::string_view m_structName;
  std::vector<Structure> m_structures;
  std::unordered_map<std::string_view, int> m_structDepths;
  std::string m_error;
};

} // namespace nesting

std::string JMShaderNesting::check(const std::string& preprocessed) {
  return nesting::Measure(nesting::tokensOf(preprocessed)).run();
}

} // namespace zelo
