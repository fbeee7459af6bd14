#include "JMUnusedMacroBodies.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Named apart: the files of this folder are compiled as one.
namespace zelo::macrobodies {
namespace {

// A longer name is refused by the front end (past 1,023 characters) and by
// the page's checks (past 256) whatever else the text holds.
constexpr size_t kMaxPlainWord = 256;
// Digits on either side of a number's point that read as a literal no
// preprocessor complains about: nine never pass the largest int.
constexpr size_t kMaxPlainDigits = 9;

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool wordPart(char c) { return letter(c) || digit(c); }
bool blank(char c) { return c == ' ' || c == '\t'; }

bool plainCharacter(char c) {
  return wordPart(c) || blank(c) || std::string_view("+-*/%<>=!&|^~?:;,.()[]{}").find(c) != std::string_view::npos;
}

size_t digitsFrom(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && digit(text[end])) ++end;
  return end - at;
}

// A decimal int ("0" or no leading zero) or a float with a point and no
// exponent or suffix, each side short.
bool plainNumber(std::string_view number) {
  size_t whole = digitsFrom(number, 0);
  if (whole == number.size()) return whole <= kMaxPlainDigits && (whole == 1 || number[0] != '0');
  if (number[whole] != '.' || whole > kMaxPlainDigits) return false;
  size_t fraction = digitsFrom(number, whole + 1);
  return whole + 1 + fraction == number.size() && fraction <= kMaxPlainDigits && whole + fraction > 0;
}

// Reading the body can draw no message: its characters are plain, it holds
// no comment, and each of its words and numbers is one the preprocessors
// read without a word.
bool plainBody(std::string_view body) {
  if (!std::all_of(body.begin(), body.end(), plainCharacter)) return false;
  for (std::string_view comment : {"/*", "*/", "//"})
    if (body.find(comment) != std::string_view::npos) return false;
  for (size_t i = 0; i < body.size();) {
    size_t start = i;
    bool number = digit(body[i]) || (body[i] == '.' && i + 1 < body.size() && digit(body[i + 1]));
    if (!number && !letter(body[i])) {
      ++i;
      continue;
    }
    while (i < body.size() && (wordPart(body[i]) || (number && body[i] == '.'))) ++i;
    std::string_view token = body.substr(start, i - start);
    if (number ? !plainNumber(token) : token.size() > kMaxPlainWord) return false;
  }
  return true;
}

// A #define whose body could be left out: where its name and its body lie.
struct Definition {
  std::string_view name;
  size_t bodyStart = 0;
  size_t bodyEnd = 0;
};

size_t skipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && blank(text[at])) ++at;
  return at;
}

size_t wordEnd(std::string_view text, size_t at) {
  while (at < text.size() && wordPart(text[at])) ++at;
  return at;
}

// One past a parameter list "(a, b)" that opens at open, or 0 when the
// list is not a plain one.
size_t parametersEnd(std::string_view text, size_t open) {
  size_t at = skipBlanks(text, open + 1);
  if (at < text.size() && text[at] == ')') return at + 1;
  for (;;) {
    if (at >= text.size() || !letter(text[at])) return 0;
    at = skipBlanks(text, wordEnd(text, at));
    if (at < text.size() && text[at] == ')') return at + 1;
    if (at >= text.size() || text[at] != ',') return 0;
    at = skipBlanks(text, at + 1);
  }
}

// The line starting at start when it is a "#define NAME body" or
// "#define NAME(params) body" directive with a plain body that is not
// blank; the name is empty otherwise.
Definition definitionAt(std::string_view text, size_t start) {
  Definition found;
  size_t at = skipBlanks(text, start);
  if (at >= text.size() || text[at] != '#') return found;
  at = skipBlanks(text, at + 1);
  if (text.compare(at, 6, "define") != 0 || at + 6 >= text.size() || !blank(text[at + 6])) return found;
  at = skipBlanks(text, at + 6);
  if (at >= text.size() || !letter(text[at])) return found;
  size_t nameEnd = wordEnd(text, at);
  size_t bodyStart = nameEnd < text.size() && text[nameEnd] == '(' ? parametersEnd(text, nameEnd) : nameEnd;
  // A body right after the name draws a warning.
  if (bodyStart == 0 || nameEnd - at > kMaxPlainWord || bodyStart == text.size() || !blank(text[bodyStart]))
    return found;
  size_t bodyEnd = std::min(text.find_first_of("\r\n", bodyStart), text.size());
  // A lone carriage return ends the line for the front end but not its
  // columns: what follows it would move.
  if (text.compare(bodyEnd, 1, "\r") == 0 && text.compare(bodyEnd, 2, "\r\n") != 0) return found;
  std::string_view body = text.substr(bodyStart, bodyEnd - bodyStart);
  if (skipBlanks(body, 0) == body.size() || !plainBody(body)) return found;
  return Definition{text.substr(at, nameEnd - at), bodyStart, bodyEnd};
}

// A line the one before continues is not where a directive can start.
bool continued(std::string_view text, size_t start) {
  if (start < 2) return false;
  size_t before = start - 2;
  if (text[before] == '\r' && before > 0) --before;
  return text[before] == '\\';
}

// Where the operand of a "defined" that ends at at starts: "defined NAME"
// or "defined ( NAME )"; 0 when it is neither.
size_t definedOperand(std::string_view text, size_t at, size_t lineEnd) {
  size_t name = skipBlanks(text, at);
  bool parenthesised = name < lineEnd && text[name] == '(';
  if (parenthesised) name = skipBlanks(text, name + 1);
  if (name >= lineEnd || !letter(text[name])) return 0;
  size_t end = skipBlanks(text, wordEnd(text, name));
  if (parenthesised && (end >= lineEnd || text[end] != ')')) return 0;
  return name;
}

// Where the line starting at start names a macro only to ask whether it is
// defined: "#ifdef NAME", "#ifndef NAME" or "#undef NAME" alone on the
// line, or the operand of each "defined" of an #if or #elif line. No
// preprocessor expands a name there, so its body is not read.
void addTests(std::string_view text, size_t start, std::unordered_set<size_t>& tests) {
  size_t at = skipBlanks(text, start);
  if (at >= text.size() || text[at] != '#') return;
  at = skipBlanks(text, at + 1);
  size_t directiveEnd = wordEnd(text, at);
  std::string_view directive = text.substr(at, directiveEnd - at);
  size_t lineEnd = std::min(text.find_first_of("\r\n", at), text.size());
  if (directive == "ifdef" || directive == "ifndef" || directive == "undef") {
    size_t name = skipBlanks(text, directiveEnd);
    if (name > directiveEnd && name < lineEnd && letter(text[name]) && skipBlanks(text, wordEnd(text, name)) == lineEnd)
      tests.insert(name);
    return;
  }
  if (directive != "if" && directive != "elif") return;
  for (size_t i = directiveEnd; i < lineEnd;) {
    if (!wordPart(text[i])) {
      ++i;
      continue;
    }
    size_t end = wordEnd(text, i);
    size_t name = text.substr(i, end - i) == "defined" ? definedOperand(text, end, lineEnd) : 0;
    if (name) tests.insert(name);
    i = end;
  }
}

// The definitions whose bodies could be left out, and where names are only
// tested for being defined.
struct Lines {
  std::vector<Definition> definitions;
  std::unordered_set<size_t> tests;
};

Lines linesOf(std::string_view text) {
  Lines lines;
  for (size_t start = 0; start < text.size();) {
    if (!continued(text, start)) {
      Definition definition = definitionAt(text, start);
      if (!definition.name.empty()) lines.definitions.push_back(definition);
      addTests(text, start, lines.tests);
    }
    size_t next = text.find('\n', start);
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return lines;
}

using NameCounts = std::unordered_map<std::string_view, size_t>;

// How often each name appears where a preprocessor could expand it, up to
// the end of a run of word characters: at the run's start (unless the name
// is only tested there), or anywhere within a run that starts with a digit
// (a number ends where its digits and suffix do, and a name may begin
// there). Counted everywhere, comments included, which only keeps more
// bodies.
void countNames(std::string_view text, const Lines& lines, NameCounts& counts, size_t longest) {
  for (size_t i = 0; i < text.size();) {
    if (!wordPart(text[i])) {
      ++i;
      continue;
    }
    size_t end = wordEnd(text, i);
    for (size_t at = i; at < end; ++at) {
      if (!letter(text[at]) || (at > i && !digit(text[i])) || end - at > longest || lines.tests.count(at)) continue;
      auto name = counts.find(text.substr(at, end - at));
      if (name != counts.end()) ++name->second;
    }
    i = end;
  }
}

} // namespace
} // namespace zelo::macrobodies

namespace zelo {

std::string JMUnusedMacroBodies::dropped(const std::string& source) {
  using namespace macrobodies;
  std::string_view text(source);
  if (text.find("##") != std::string_view::npos) return source;
  Lines lines = linesOf(text);
  if (lines.definitions.empty()) return source;
  NameCounts counts;
  size_t longest = 0;
  for (const Definition& definition : lines.definitions) {
    counts.emplace(definition.name, 0);
    longest = std::max(longest, definition.name.size());
  }
  countNames(text, lines, counts, longest);
  std::string out;
  size_t copied = 0;
  for (const Definition& definition : lines.definitions) {
    if (counts[definition.name] != 1) continue;
    out.append(text.substr(copied, definition.bodyStart - copied));
    copied = definition.bodyEnd;
  }
  if (copied == 0) return source;
  out.append(text.substr(copied));
  return out;
}

} // namespace zelo
