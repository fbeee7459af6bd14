#include "JSChargedText.h"

#include "JMMemoryBudget.h"
#include "JSMemoryFunctions.h"
#include "JSTextCodec.h"
#include "JSValueConvert.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zelo {

namespace {

struct Piece {
  size_t end = 0;
  JSTextCodec::Shape shape;
};

// Where the pieces end, never inside a UTF-8 sequence, so each piece reads
// as the whole text would there; and what each is made of.
std::vector<Piece> piecesOf(const char* bytes, size_t length) {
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

// What the pieces keep, the most one piece takes on its way, and what the
// joined string keeps.
struct Totals {
  uint64_t pieces = 0;
  uint64_t passing = 0;
  uint64_t joined = 0;
};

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

JSValueRef join(JSContextRef ctx, JSObjectRef parts) {
  JSStringRef name = JSStringCreateWithUTF8CString("_morixJoinText");
  JSValueRef joiner = JSObjectGetProperty(ctx, JSContextGetGlobalObject(ctx), name, nullptr);
  JSStringRelease(name);
  JSObjectRef function = joiner && JSValueIsObject(ctx, joiner) ? JSValueToObject(ctx, joiner, nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx, function)) return nullptr;
  JSValueRef argument = parts, exception = nullptr;
  JSValueRef joined = JSObjectCallAsFunction(ctx, function, nullptr, 1, &argument, &exception);
  return exception || !joined || !JSValueIsString(ctx, joined) ? nullptr : joined;
}

} // namespace

void JSChargedText::makeRoomFor(JSContextRef ctx, size_t length) {
  // At most two bytes a unit for the pieces and the string, and one piece
  // on its way; a short text asks for little, and rarely collects.
  uint64_t most = 4 * static_cast<uint64_t>(length) + 6 * static_cast<uint64_t>(std::min(length, kPieceBytes));
  const JMMemoryBudget& budget = JMMemoryBudget::instance();
  if (ctx && budget.limit() - std::min(budget.limit(), budget.used()) < most) JSMemoryFunctions::collect(ctx);
}

JSChargedText::Made JSChargedText::makeOfBody(JSContextRef ctx, const char* bytes, size_t length,
                                              const std::function<void()>& dropBytes) {
  if (!bytes) length = 0;
  size_t skip = length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  makeRoomFor(ctx, length);
  return make(ctx, bytes ? bytes + skip : "", length - skip, dropBytes);
}

JSChargedText::Made JSChargedText::make(JSContextRef ctx, const char* bytes, size_t length,
                                        const std::function<void()>& dropBytes) {
  std::vector<Piece> pieces = piecesOf(bytes, length);
  Totals totals = totalsOf(pieces, length);
  if (!JSMemoryFunctions::reserve(ctx, totals.pieces + totals.passing)) return {};
  if (pieces.size() <= 1) {
    JSValueRef string = makeJSString(ctx, bytes, length, pieces.empty() ? JSTextCodec::Shape() : pieces[0].shape);
    dropBytes();
    JMMemoryBudget::instance().release(totals.passing);
    return {string, JSMemoryFunctions::chargeToken(ctx, totals.pieces)};
  }
  // The pieces are charged while they are in use; once joined, nothing
  // reaches them and they wait for the collector as any dropped string
  // does. A token kept on them would hold their charge for as long as a
  // stale word on the native stack holds them, past the collection made
  // for the next text.
  JSObjectRef parts = JSObjectMakeArray(ctx, 0, nullptr, nullptr);
  JSValueProtect(ctx, parts);
  size_t start = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    JSValueRef piece = makeJSString(ctx, bytes + start, pieces[i].end - start, pieces[i].shape);
    JSObjectSetPropertyAtIndex(ctx, parts, static_cast<unsigned>(i), piece, nullptr);
    start = pieces[i].end;
  }
  JMMemoryBudget::instance().release(totals.passing);
  dropBytes();
  Made made;
  if (JSMemoryFunctions::reserve(ctx, totals.joined)) {
    made.string = join(ctx, parts);
    if (made.string) made.charge = JSMemoryFunctions::chargeToken(ctx, totals.joined);
    else JMMemoryBudget::instance().release(totals.joined);
  }
  JSValueUnprotect(ctx, parts);
  JMMemoryBudget::instance().release(totals.pieces);
  if (!made.string) made = {};
  return made;
}

} // namespace zelo
