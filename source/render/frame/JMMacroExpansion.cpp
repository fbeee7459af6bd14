#include "JMMacroExpansion.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zelo {

namespace {

constexpr int kMaxDepth = 1000;
// Token visits the measure may make; real shaders need a few per token.
constexpr uint64_t kMaxSteps = uint64_t{8} << 20;

// A token is a view into the logical line it was read from; the lines
// live as long as the measure.
struct Token {
  std::string_view text;
  bool word = false;
  // Whitespace or a comment comes before it on its line.
  bool spaced = false;
};
using Tokens = std::vector<Token>;

uint64_t saturated(uint64_t sum, uint64_t bound) { return std::min(sum, bound + 1); }

// What a text expands to, and what the preprocessor stores on the way: the
// tokens of the arguments of every call in it, each as written and as
// expanded.
//
// An expansion that ends in a function-like macro's name calls it when a
// parenthesis follows, in the text after it: tail names that macro, so a
// call made through an alias is counted as one written out.
struct Size {
  uint64_t tokens = 0;
  uint64_t characters = 0;
  uint64_t stored = 0;
  std::string_view tail;
  void add(const Size& more) {
    tail = more.tail;
    // Saturates just past the bounds: sums of doubling sizes never wrap.
    tokens = saturated(tokens + more.tokens, JMMacroExpansion::kMaxTokens);
    characters = saturated(characters + more.characters, JMMacroExpansion::kMaxCharacters);
    stored = saturated(stored + more.stored, JMMacroExpansion::kMaxArgumentTokens);
  }
  bool over() const {
    return tokens > JMMacroExpansion::kMaxTokens || characters > JMMacroExpansion::kMaxCharacters ||
           stored > JMMacroExpansion::kMaxArgumentTokens;
  }
};

bool wordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool wordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)); }

// Comments become one space and continued lines one line, as the
// preprocessor reads them before anything else.
std::vector<std::string> logicalLines(const std::string& source) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < source.size(); ++i) {
    char c = source[i];
    if (c == '\\' && (source.compare(i + 1, 1, "\n") == 0 || source.compare(i + 1, 2, "\r\n") == 0)) {
      i += source[i + 1] == '\r' ? 2 : 1;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
      while (i + 1 < source.size() && source[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
      size_t end = source.find("*/", i + 2);
      i = end == std::string::npos ? source.size() : end + 1;
      lines.back() += ' ';
    } else if (c == '\n') {
      lines.emplace_back();
    } else {
      size_t plain = source.find_first_of("\\/\n", i + 1);
      if (plain == std::string::npos) plain = source.size();
      lines.back().append(source, i, plain - i);
      i = plain - 1;
    }
  }
  return lines;
}

// Reads the tokens of text from from, one past most at the most, and
// hands each to visit: a line of more tokens is refused before anything
// else is worked out, however it expands.
template <class Visit>
void scanTokens(std::string_view text, size_t from, uint64_t most, Visit visit) {
  size_t i = from;
  bool spaced = false;
  for (uint64_t count = 0; i < text.size() && count <= most;) {
    char c = text[i];
    size_t start = i;
    if (std::isspace(static_cast<unsigned char>(c))) {
      spaced = true;
      ++i;
      continue;
    }
    bool word = wordStart(c);
    if (word) {
      while (i < text.size() && wordPart(text[i])) ++i;
    } else if (digit(c) || (c == '.' && i + 1 < text.size() && digit(text[i + 1]))) {
      while (i < text.size() && (wordPart(text[i]) || text[i] == '.')) ++i;
    } else {
      ++i;
    }
    visit(Token{text.substr(start, i - start), word, spaced});
    spaced = false;
    ++count;
  }
}

Tokens tokensOf(std::string_view text, size_t from, uint64_t most = JMMacroExpansion::kMaxWrittenTokens) {
  Tokens tokens;
  scanTokens(text, from, most, [&](const Token& token) { tokens.push_back(token); });
  return tokens;
}

// The tokens of a #define's body, and what the preprocessor stores of it:
// each token, and a space before each but the first that follows
// whitespace. Counted without keeping them: a body is read into tokens
// only when its macro is expanded, so a long one never used costs a scan.
struct BodyCount {
  uint64_t tokens = 0;
  uint64_t stored = 0;
};

BodyCount bodyCount(std::string_view text, size_t from) {
  BodyCount count;
  scanTokens(text, from, JMMacroExpansion::kMaxWrittenTokens, [&](const Token& token) {
    count.stored += count.tokens > 0 && token.spaced ? 2 : 1;
    ++count.tokens;
  });
  return count;
}

struct Macro {
  bool function = false;
  std::vector<std::string_view> params;
  // The body as written, and read into tokens at its first expansion.
  std::string_view text;
  Tokens body;
  bool read = false;
  const Tokens& tokens() {
    if (!read) body = tokensOf(text, 0);
    read = true;
    return body;
  }
  // Its body pastes tokens (##): what it expands to may name any macro,
  // which the measure cannot follow. GLSL ES has no token pasting.
  bool pastes = false;
};

using Arguments = std::unordered_map<std::string_view, Size>;

class Measure {
public:
  JMMacroExpansion::Cost run(const std::string& source);

private:
  Size measure(const Tokens& tokens, size_t begin, size_t end, const Arguments* args);
  Size invocation(const Tokens& tokens, size_t& at, size_t end, std::string_view name, Macro& macro,
                  const Arguments* args);
  Size arguments(const Tokens& tokens, size_t& at, size_t end, std::string_view name, Macro& macro,
                 const Arguments* args);
  bool calledThroughTail(std::string_view name) const;
  Size objectSize(std::string_view name, Macro& macro);
  Size functionSize(std::string_view name, Macro& macro, const std::vector<Size>& args);
  void define(std::string_view line, size_t at);
  void directive(std::string_view line, size_t hash);
  void count(const Tokens& tokens);
  void countUnexpanded(std::string_view line);
  void condition(const Tokens& tokens);
  void forget();
  std::string verdict() const;
  std::string sizeVerdict() const;

  std::vector<std::string> m_lines;
  std::unordered_map<std::string_view, Macro> m_macros;
  std::unordered_set<std::string_view> m_active;
  std::unordered_map<std::string, Size> m_sizes;
  // How many argument sizes each function-like macro was measured for.
  std::unordered_map<std::string_view, size_t> m_sizesMet;
  Size m_total;
  uint64_t m_steps = 0;
  // Tokens of the text as written: each is read at least once.
  uint64_t m_written = 0;
  // Tokens of #define bodies, as the preprocessor stores them.
  uint64_t m_bodies = 0;
  // Macros expanded: a text with none owes its size to no macro.
  uint64_t m_expansions = 0;
  int m_depth = 0;
  bool m_tooDeep = false;
  bool m_longCondition = false;
  bool m_manyParameters = false;
  bool m_pasting = false;
};

JMMacroExpansion::Cost Measure::run(const std::string& source) {
  m_lines = logicalLines(source);
  Tokens text;
  for (const std::string& line : m_lines) {
    size_t first = line.find_first_not_of(" \t\r\f\v");
    if (first != std::string::npos && line[first] == '#') {
      count(text);
      text.clear();
      directive(line, first);
    } else if (m_macros.empty()) {
      countUnexpanded(line);
    } else {
      Tokens tokens = tokensOf(line, 0);
      m_written += tokens.size();
      text.insert(text.end(), tokens.begin(), tokens.end());
    }
    if (!verdict().empty()) break;
  }
  if (verdict().empty()) count(text);
  JMMacroExpansion::Cost cost;
  cost.refusal = verdict();
  cost.expandedTokens = m_total.tokens;
  cost.argumentTokens = m_total.stored;
  cost.storedTokens = m_bodies + m_total.stored;
  return cost;
}

std::string Measure::verdict() const {
  if (m_tooDeep) return "ERROR: the shader's macros nest deeper than " + std::to_string(kMaxDepth);
  if (m_steps > kMaxSteps) return "ERROR: the shader's macros are too complex to expand";
  if (m_longCondition)
    return "ERROR: a #if, #elif or #line expression of the shader is longer than " +
           std::to_string(JMMacroExpansion::kMaxConditionTokens) + " tokens";
  if (m_pasting) return "ERROR: a macro of the shader pastes tokens with ##, which GLSL ES does not allow";
  if (m_manyParameters)
    return "ERROR: a macro of the shader has more than " + std::to_string(JMMacroExpansion::kMaxParameters) +
           " parameters";
  if (m_written > JMMacroExpansion::kMaxWrittenTokens)
    return "ERROR: the shader has more than " + std::to_string(JMMacroExpansion::kMaxWrittenTokens) +
           " tokens as written";
  return sizeVerdict();
}

// The bounds of the text as expanded: a text of no macro at all is too
// long of itself.
std::string Measure::sizeVerdict() const {
  std::string whose = m_expansions ? "the shader's macros expand to" : "the shader has";
  if (m_total.tokens > JMMacroExpansion::kMaxTokens)
    return "ERROR: " + whose + " more than " + std::to_string(JMMacroExpansion::kMaxTokens) + " tokens";
  if (m_total.characters > JMMacroExpansion::kMaxCharacters)
    return "ERROR: " + whose + " more than " + std::to_string(JMMacroExpansion::kMaxCharacters) + " characters";
  if (m_total.stored > JMMacroExpansion::kMaxArgumentTokens)
    return "ERROR: the shader's macro calls store more than " +
           std::to_string(JMMacroExpansion::kMaxArgumentTokens) +
           " argument tokens (a call inside an argument is collected again at each level it lies in)";
  return std::string();
}

void Measure::count(const Tokens& tokens) { m_total.add(measure(tokens, 0, tokens.size(), nullptr)); }

// While no macro is defined no name can expand: a line's tokens are counted
// as they are read, as measure would count them, and never stored (a text
// of a million of them is refused for its size in a few milliseconds).
void Measure::countUnexpanded(std::string_view line) {
  scanTokens(line, 0, JMMacroExpansion::kMaxWrittenTokens, [&](const Token& token) {
    ++m_written;
    ++m_steps;
    m_total.add(Size{1, token.text.size(), 0, {}});
  });
}

void Measure::forget() {
  m_sizes.clear();
  m_sizesMet.clear();
}

void Measure::directive(std::string_view line, size_t hash) {
  Tokens tokens = tokensOf(line, hash + 1, 0);
  if (tokens.empty()) return;
  const std::string_view name = tokens[0].text;
  // A definition counts its own tokens, read once.
  if (name == "define") return define(line, hash);
  // An expression the front end evaluates is read no further than its bound.
  bool evaluated = name == "if" || name == "elif" || name == "line";
  tokens = tokensOf(line, hash + 1, evaluated ? JMMacroExpansion::kMaxConditionTokens + 1
                                              : JMMacroExpansion::kMaxWrittenTokens);
  m_written += tokens.size();
  if (name == "undef" && tokens.size() > 1) {
    m_macros.erase(tokens[1].text);
    forget();
  } else if (evaluated) {
    condition(tokens);
  }
}

// tokens: the directive's name, then its expression.
void Measure::condition(const Tokens& tokens) {
  // The operand of "defined" is a name, never expanded.
  Tokens expression;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i].text != "defined") {
      expression.push_back(tokens[i]);
      continue;
    }
    size_t skip = i + 1 < tokens.size() && tokens[i + 1].text == "(" ? 3 : 1;
    i = std::min(i + skip, tokens.size());
  }
  if (tokens.size() - 1 > JMMacroExpansion::kMaxConditionTokens) {
    m_longCondition = true;
    return;
  }
  Size size = measure(expression, 0, expression.size(), nullptr);
  m_total.add(size);
  if (tokens.size() - 1 + size.tokens > JMMacroExpansion::kMaxConditionTokens) m_longCondition = true;
}

void Measure::define(std::string_view line, size_t hash) {
  size_t at = line.find("define", hash) + 6;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  size_t start = at;
  while (at < line.size() && wordPart(line[at])) ++at;
  if (at == start) return;
  std::string_view name = line.substr(start, at - start);
  m_written += 2;
  Macro macro;
  // A parenthesis right after the name, with no space, makes a function.
  if (at < line.size() && line[at] == '(') {
    macro.function = true;
    size_t close = line.find(')', at);
    if (close == std::string::npos) return;
    for (const Token& token : tokensOf(line.substr(at + 1, close - at - 1), 0))
      if (token.word) macro.params.push_back(token.text);
    if (macro.params.size() > JMMacroExpansion::kMaxParameters) {
      m_manyParameters = true;
      return;
    }
    at = close + 1;
  }
  macro.text = line.substr(at);
  BodyCount body = bodyCount(line, at);
  m_written += macro.params.size() + body.tokens;
  m_bodies += body.stored;
  macro.pastes = line.find("##", at) != std::string::npos;
  m_macros[name] = std::move(macro);
  forget();
}

Size Measure::measure(const Tokens& tokens, size_t begin, size_t end, const Arguments* args) {
  Size size;
  for (size_t i = begin; i < end && !size.over(); ++i) {
    if (++m_steps > kMaxSteps || m_tooDeep) return size;
    const Token& token = tokens[i];
    Size one{1, token.text.size(), 0, {}};
    if (token.text == "(" && !size.tail.empty() && calledThroughTail(size.tail)) {
      size_t name = i - 1;
      size.add(invocation(tokens, name, end, size.tail, m_macros.at(size.tail), args));
      i = name;
      continue;
    }
    if (!token.word) {
      size.add(one);
      continue;
    }
    if (args) {
      auto arg = args->find(token.text);
      if (arg != args->end()) {
        // The expanded argument is read again here; what it stores was
        // paid where the call was made.
        size.add(Size{arg->second.tokens, arg->second.characters, 0, arg->second.tail});
        continue;
      }
    }
    auto found = m_macros.find(token.text);
    if (found == m_macros.end() || m_active.count(token.text)) {
      size.add(one);
    } else if (!found->second.function) {
      size.add(objectSize(found->first, found->second));
    } else {
      size.add(invocation(tokens, i, end, found->first, found->second, args));
    }
  }
  return size;
}

bool Measure::calledThroughTail(std::string_view name) const {
  auto found = m_macros.find(name);
  return found != m_macros.end() && found->second.function && !m_active.count(name);
}

// A function-like macro's name at tokens[at]: its expansion when a closed
// argument list follows (at moves to its end), else the name alone.
Size Measure::invocation(const Tokens& tokens, size_t& at, size_t end, std::string_view name,
                         Macro& macro, const Arguments* args) {
  Size alone{1, name.size(), 0, m_macros.find(name)->first};
  if (at + 1 >= end || tokens[at + 1].text != "(") return alone;
  // Calls written inside arguments nest as deep as macros inside macros.
  if (++m_depth > kMaxDepth) {
    m_tooDeep = true;
    return Size{};
  }
  Size size = arguments(tokens, at, end, name, macro, args);
  --m_depth;
  return size;
}

// The preprocessor collects each argument's tokens as it reads them (a
// parameter of the enclosing macro brings its expanded argument), then
// expands the argument into a list of its own before substituting it.
Size Measure::arguments(const Tokens& tokens, size_t& at, size_t end, std::string_view name, Macro& macro,
                        const Arguments* args) {
  Size alone{1, name.size(), 0, m_macros.find(name)->first};
  std::vector<Size> sizes;
  uint64_t stored = 0;
  size_t argStart = at + 2;
  int nesting = 0;
  for (size_t i = at + 2; i < end; ++i) {
    if (++m_steps > kMaxSteps) return alone;
    const Token& token = tokens[i];
    if (token.text == "(") ++nesting;
    if ((token.text == "," || token.text == ")") && nesting == 0) {
      sizes.push_back(measure(tokens, argStart, i, args));
      stored += sizes.back().tokens + sizes.back().stored;
      argStart = i + 1;
      if (token.text == ")") {
        at = i;
        ++m_expansions;
        Size size = functionSize(name, macro, sizes);
        size.add(Size{0, 0, saturated(stored, JMMacroExpansion::kMaxArgumentTokens), size.tail});
        return size;
      }
      continue;
    }
    if (token.text == ")") --nesting;
    auto arg = args && token.word ? args->find(token.text) : Arguments::const_iterator{};
    stored += args && token.word && arg != args->end() ? arg->second.tokens : 1;
  }
  return alone;
}

Size Measure::objectSize(std::string_view name, Macro& macro) {
  if (macro.pastes) {
    m_pasting = true;
    return Size{};
  }
  ++m_expansions;
  auto known = m_sizes.find(std::string(name));
  if (known != m_sizes.end()) return known->second;
  if (++m_depth > kMaxDepth) {
    m_tooDeep = true;
    return Size{};
  }
  m_active.insert(name);
  const Tokens& body = macro.tokens();
  Size size = measure(body, 0, body.size(), nullptr);
  m_active.erase(name);
  --m_depth;
  m_sizes[std::string(name)] = size;
  return size;
}

// An argument's size rounded up to twelve significant bits. A macro that
// passes its argument to itself through an alias (F(x) as G(G(x)), G as F)
// is called with a new size at each call of each level: twice as many sizes
// a level, each measured on its own. A macro is measured for its exact
// argument sizes until it has met kExactSizes of them, then for rounded
// ones, which keeps the sizes it meets to a few thousand a power of two;
// each such call errs on the large side by at most a 4096th.
constexpr size_t kExactSizes = 64;

uint64_t roundedUp(uint64_t value) {
  int shift = std::max(0, static_cast<int>(std::bit_width(value)) - 12);
  uint64_t step = uint64_t{1} << shift;
  return (value + step - 1) / step * step;
}

Size Measure::functionSize(std::string_view name, Macro& macro, const std::vector<Size>& exact) {
  if (macro.pastes) {
    m_pasting = true;
    return Size{};
  }
  std::vector<Size> args = exact;
  if (m_sizesMet[name] >= kExactSizes) {
    for (Size& arg : args) {
      arg.tokens = roundedUp(arg.tokens);
      arg.characters = roundedUp(arg.characters);
    }
  }
  std::string key = std::string(name) + "(";
  for (const Size& arg : args)
    key += std::to_string(arg.tokens) + ":" + std::to_string(arg.characters) + ":" + std::string(arg.tail) + ",";
  auto known = m_sizes.find(key);
  if (known != m_sizes.end()) return known->second;
  if (++m_depth > kMaxDepth) {
    m_tooDeep = true;
    return Size{};
  }
  Arguments bound;
  for (size_t i = 0; i < macro.params.size(); ++i) bound[macro.params[i]] = i < args.size() ? args[i] : Size{};
  m_active.insert(name);
  const Tokens& body = macro.tokens();
  Size size = measure(body, 0, body.size(), &bound);
  m_active.erase(name);
  --m_depth;
  m_sizes[key] = size;
  ++m_sizesMet[name];
  return size;
}

} // namespace

JMMacroExpansion::Cost JMMacroExpansion::measure(const std::string& source) { return Measure().run(source); }

std::string JMMacroExpansion::check(const std::string& source) { return measure(source).refusal; }

} // namespace zelo
