#include "JSChargedText.h"

#include "JMMemoryBudget.h"
#include "JSMemoryFunctions.h"
#include "JSTextCodec.h"
#include "JSValueConvert.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelo {

// What the pieces keep, the most one piece takes on its way, and what the
// joined string keeps.
struct JSChargedText::Totals {
  uint64_t pieces = 0;
  uint64_t passing = 0;
  uint64_t joined = 0;
};

namespace {

struct Piece {
  size_t end = 0;
  JSTextCodec::Shape shape;
};

// Where the pieces end, never inside a UTF-8 sequence, so each piece reads
// as the whole text would there; and what each is made of.
std::vector<Piece> spansOf(const char* bytes, size_t length) {
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes);
  std::vector<Piece> pieces;
  size_t start = 0;
  while (start < length) {
    size_t end = std::min(length, start + JSChargedText::kPieceBytes);
    size_t cut = end;
    while (cut < length && cut > start && (raw[cut] & 0xC0) == 0x80) --cut;
    end = cut > start ? cut : end;
    pieces.push_back({end, JSTextCodec::shapeOf(bytes + start, end - start)});
    start = end;
  }
  return pieces;
}

using Totals = JSChargedText::Totals;

Totals totalsOf(const std::vector<Piece>& pieces, size_t length) {
  Totals totals;
  uint64_t units = 0;
  bool ascii = true;
  size_t start = 0;
  for (const Piece& piece : pieces) {
    JSStringCost cost = jsStringCostOf(piece.shape, piece.end - start);
    totals.pieces += cost.kept;
    totals.passing = std::max(totals.passing, cost.peak - cost.kept);
    units += piece.shape.units;
    ascii = ascii && piece.shape.ascii && piece.shape.wellFormed && !piece.shape.hasNul;
    start = piece.end;
  }
  totals.joined = ascii ? length : 2 * units;
  return totals;
}

JSValueRef joinParts(JSContextRef ctx, JSObjectRef parts) {
  JSStringRef name = JSStringCreateWithUTF8CString("_morixJoinText");
  JSValueRef joiner = JSObjectGetProperty(ctx, JSContextGetGlobalObject(ctx), name, nullptr);
  JSStringRelease(name);
  JSObjectRef function = joiner && JSValueIsObject(ctx, joiner) ? JSValueToObject(ctx, joiner, nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx, function)) return nullptr;
  JSValueRef argument = parts, exception = nullptr;
  JSValueRef joined = JSObjectCallAsFunction(ctx, function, nullptr, 1, &argument, &exception);
  return exception || !joined || !JSValueIsString(ctx, joined) ? nullptr : joined;
}

size_t byteOrderMarkOf(const char* bytes, size_t length) {
  return bytes && length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

} // namespace

class JSChargedText::Pieces {
public:
  Pieces(std::vector<JSStringRef> strings, const Totals& totals) : m_strings(std::move(strings)), m_totals(totals) {}
  ~Pieces() { drop(); }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  size_t count() const { return m_strings.size(); }
  const Totals& totals() const { return m_totals; }
  // Lets the engine's strings go once the script has its copies of them,
  // and hands the charge of those copies to the caller.
  uint64_t takeKept() {
    uint64_t kept = std::exchange(m_totals.pieces, 0);
    drop();
    return kept;
  }
  // The script's copy of piece i; the engine's string goes at once, so the
  // next copy reuses its memory instead of faulting in fresh pages.
  JSValueRef takeValue(JSContextRef ctx, size_t i) {
    JSValueRef value = JSValueMakeString(ctx, m_strings[i]);
    JSStringRelease(std::exchange(m_strings[i], nullptr));
    return value;
  }
  void drop() {
    for (JSStringRef string : m_strings)
      if (string) JSStringRelease(string);
    m_strings.clear();
    JMMemoryBudget::instance().release(std::exchange(m_totals.pieces, 0) + std::exchange(m_totals.passing, 0));
  }

private:
  std::vector<JSStringRef> m_strings;
  Totals m_totals;
};

void JSChargedText::makeRoomFor(JSContextRef ctx, size_t length) {
  // At most two bytes a unit for the pieces and the string, and one piece
  // on its way; a short text asks for little, and rarely collects.
  uint64_t most = 4 * static_cast<uint64_t>(length) + 6 * static_cast<uint64_t>(std::min(length, kPieceBytes));
  const JMMemoryBudget& budget = JMMemoryBudget::instance();
  if (ctx && budget.limit() - std::min(budget.limit(), budget.used()) < most) JSMemoryFunctions::collect(ctx);
}

std::shared_ptr<JSChargedText::Pieces> JSChargedText::piecesOf(const char* bytes, size_t length) {
  if (!bytes) length = 0;
  std::vector<Piece> spans = spansOf(bytes, length);
  Totals totals = totalsOf(spans, length);
  if (!JMMemoryBudget::instance().reserve(totals.pieces + totals.passing)) return nullptr;
  std::vector<JSStringRef> strings;
  strings.reserve(std::max<size_t>(spans.size(), 1));
  size_t start = 0;
  for (const Piece& span : spans) {
    strings.push_back(createJSStringRef(bytes + start, span.end - start, span.shape));
    start = span.end;
  }
  if (spans.empty()) strings.push_back(JSStringCreateWithUTF8CString(""));
  return std::make_shared<Pieces>(std::move(strings), totals);
}

std::shared_ptr<JSChargedText::Pieces> JSChargedText::piecesOfBody(const char* bytes, size_t length) {
  size_t skip = byteOrderMarkOf(bytes, length);
  return piecesOf(bytes ? bytes + skip : nullptr, length - skip);
}

JSChargedText::Made JSChargedText::makeOfBody(JSContextRef ctx, const char* bytes, size_t length,
                                              const std::function<void()>& dropBytes) {
  if (!bytes) length = 0;
  size_t skip = byteOrderMarkOf(bytes, length);
  makeRoomFor(ctx, length);
  return make(ctx, bytes ? bytes + skip : nullptr, length - skip, dropBytes);
}

JSChargedText::Made JSChargedText::make(JSContextRef ctx, const char* bytes, size_t length,
                                        const std::function<void()>& dropBytes) {
  std::shared_ptr<Pieces> pieces = piecesOf(bytes, length);
  if (!pieces) {
    // What the page dropped may still be charged.
    JSMemoryFunctions::collect(ctx);
    pieces = piecesOf(bytes, length);
  }
  if (!pieces) return {};
  dropBytes();
  return join(ctx, *pieces);
}

JSChargedText::Made JSChargedText::join(JSContextRef ctx, Pieces& pieces) {
  size_t count = pieces.count();
  if (count == 0) return {};
  if (count == 1) {
    JSValueRef string = pieces.takeValue(ctx, 0);
    return {string, JSMemoryFunctions::chargeToken(ctx, pieces.takeKept())};
  }
  // The pieces are charged while they are in use, and the joined string
  // from then on: it is made of them until the page first reads it, and
  // of one run of characters once the engine lays it out, when they wait
  // for the collector as any dropped string does. A token kept on them
  // would hold their charge for as long as a stale word on the native stack
  // holds them, past the collection made for the next text.
  JSObjectRef parts = JSObjectMakeArray(ctx, 0, nullptr, nullptr);
  JSValueProtect(ctx, parts);
  for (size_t i = 0; i < count; ++i)
    JSObjectSetPropertyAtIndex(ctx, parts, static_cast<unsigned>(i), pieces.takeValue(ctx, i), nullptr);
  uint64_t joined = pieces.totals().joined;
  uint64_t kept = pieces.takeKept();
  Made made;
  if (JSMemoryFunctions::reserve(ctx, joined)) {
    made.string = joinParts(ctx, parts);
    if (made.string) made.charge = JSMemoryFunctions::chargeToken(ctx, joined);
    else JMMemoryBudget::instance().release(joined);
  }
  JSValueUnprotect(ctx, parts);
  JMMemoryBudget::instance().release(kept);
  if (!made.string) made = {};
  return made;
}

} // namespace zelo
