#include "JSSyntaxErrorColumn.h"

#include "JSValueConvert.h"

#include <vector>

namespace zelo {

namespace {

using Units = std::u16string_view;

// The token in the message's first quotes: "Unexpected identifier 'x'.
// Expected ';' after variable declaration." names x.
std::u16string namedToken(const std::string& message) {
  size_t open = message.find('\''), close = message.find('\'', open + 1);
  if (open == std::string::npos || close == std::string::npos || close == open + 1) return {};
  std::u16string token;
  for (size_t i = open + 1; i < close; ++i) {
    unsigned char byte = static_cast<unsigned char>(message[i]);
    if (byte >= 0x80) return {};  // only tokens of plain characters are looked for
    token.push_back(byte);
  }
  return token;
}

bool endsLine(char16_t unit) { return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029; }

// Where the 1-based line starts, as the engine counts lines (CR LF is one
// break); npos past the last line.
size_t lineStart(Units text, int line) {
  size_t at = 0;
  for (int counted = 1; counted < line; ++counted) {
    while (at < text.size() && !endsLine(text[at])) ++at;
    if (at == text.size()) return Units::npos;
    at += text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
  }
  return at;
}

// Whether the text up to end fails to parse with the message.
bool failsAs(JSContextRef ctx, Units text, size_t end, const std::string& message) {
  JSStringRef cut = JSStringCreateWithCharacters(reinterpret_cast<const JSChar*>(text.data()), end);
  JSValueRef error = nullptr;
  bool parses = JSCheckScriptSyntax(ctx, cut, nullptr, 1, &error);
  JSStringRelease(cut);
  if (parses || !error || !JSValueIsObject(ctx, error)) return false;
  JSStringRef name = JSStringCreateWithUTF8CString("message");
  JSValueRef said = JSObjectGetProperty(ctx, JSValueToObject(ctx, error, nullptr), name, nullptr);
  JSStringRelease(name);
  return said && jsValueToStdString(ctx, said) == message;
}

} // namespace

int JSSyntaxErrorColumn::find(JSContextRef ctx, JSStringRef script, int line, const std::string& message) {
  std::u16string token = namedToken(message);
  if (!ctx || !script || token.empty() || line < 1) return 0;
  Units text(reinterpret_cast<const char16_t*>(JSStringGetCharactersPtr(script)), JSStringGetLength(script));
  size_t start = lineStart(text, line);
  if (start == Units::npos) return 0;
  size_t end = start;
  while (end < text.size() && !endsLine(text[end])) ++end;
  Units upToLineEnd = text.substr(0, end);
  std::vector<size_t> places;
  for (size_t at = upToLineEnd.find(token, start); at != Units::npos; at = upToLineEnd.find(token, at + 1))
    places.push_back(at);
  // The first appearance after which the cut text fails as the whole does.
  size_t low = 0, high = places.size();
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (failsAs(ctx, text, places[middle] + token.size(), message)) high = middle;
    else low = middle + 1;
  }
  return low < places.size() ? static_cast<int>(places[low] - start) + 1 : 0;
}

} // namespace zelo
