#include "JSChargedText.h"

#include "JMMemoryBudget.h"
#include "JSMemoryFunctions.h"
#include "JSTextCodec.h"
#include "JSValueConvert.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zelo {

namespace {

// Where the pieces end: never inside a UTF-8 sequence, so each piece reads
// as the whole text would there.
std::vector<size_t> pieceEnds(const unsigned char* bytes, size_t length) {
  std::vector<size_t> ends;
  size_t start = 0;
  while (start < length) {
    size_t end = std::min(length, start + JSChargedText::kPieceBytes);
    size_t cut = end;
    while (cut < length && cut > start && (bytes[cut] & 0xC0) == 0x80) --cut;
    end = cut > start ? cut : end;
    ends.push_back(end);
    start = end;
  }
  return ends;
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

JSChargedText::Made JSChargedText::make(JSContextRef ctx, const char* bytes, size_t length,
                                        const std::function<void()>& dropBytes) {
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes);
  std::vector<size_t> ends = pieceEnds(raw, length);
  // What the pieces keep, the most one piece takes on its way, and what the
  // joined string keeps.
  uint64_t pieces = 0, passing = 0, units = 0;
  bool ascii = true;
  size_t start = 0;
  for (size_t end : ends) {
    JSStringCost cost = jsStringCostOf(bytes + start, end - start);
    JSTextCodec::Shape shape = JSTextCodec::shapeOf(bytes + start, end - start);
    pieces += cost.kept;
    passing = std::max(passing, cost.peak - cost.kept);
    units += shape.units;
    ascii = ascii && shape.ascii && shape.wellFormed && !shape.hasNul;
    start = end;
  }
  if (ends.size() <= 1) {
    JSStringCost cost = jsStringCostOf(bytes, length);
    if (!JSMemoryFunctions::reserve(ctx, cost.peak)) return {};
    std::string text(bytes ? bytes : "", length);
    dropBytes();
    JSValueRef string = makeJSString(ctx, std::move(text));
    JMMemoryBudget::instance().release(cost.peak - cost.kept);
    return {string, JSMemoryFunctions::chargeToken(ctx, cost.kept)};
  }
  if (!JSMemoryFunctions::reserve(ctx, pieces + passing)) return {};
  // The pieces are charged while they are in use; once joined, nothing
  // reaches them and they wait for the collector as any dropped string
  // does. A token kept on them would hold their charge for as long as a
  // stale word on the native stack holds them, past the collection made
  // for the next text.
  JSObjectRef parts = JSObjectMakeArray(ctx, 0, nullptr, nullptr);
  JSValueProtect(ctx, parts);
  start = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    JSValueRef piece = makeJSString(ctx, std::string(bytes + start, ends[i] - start));
    JSObjectSetPropertyAtIndex(ctx, parts, static_cast<unsigned>(i), piece, nullptr);
    start = ends[i];
  }
  JMMemoryBudget::instance().release(passing);
  dropBytes();
  uint64_t kept = ascii ? length : 2 * units;
  Made made;
  if (JSMemoryFunctions::reserve(ctx, kept)) {
    made.string = join(ctx, parts);
    if (made.string) made.charge = JSMemoryFunctions::chargeToken(ctx, kept);
    else JMMemoryBudget::instance().release(kept);
  }
  JSValueUnprotect(ctx, parts);
  JMMemoryBudget::instance().release(pieces);
  if (!made.string) made = {};
  return made;
}

} // namespace zelo
