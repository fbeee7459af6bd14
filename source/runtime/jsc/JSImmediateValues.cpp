/*
 * Converts between doubles and the engine's 64-bit encoded values by bit arithmetic alone. probe
 * compares that arithmetic with values the engine makes, and one mismatch turns it off through
 * s_known. While it is off, toNumber answers false and fromNumber null, and callers have to go
 * through the C API.
 */
#include "JSImmediateValues.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zelo {

bool JSImmediateValues::s_known = false;
JSValueRef JSImmediateValues::s_undefined = nullptr;

double JSImmediateValues::fromBits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

JSValueRef JSImmediateValues::encode(double value) {
  // As the engine makes them: whole numbers in the int32 range (but -0) as
  // int32, every NaN as the one NaN the engine uses, the rest as doubles.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    // The range test has to come before this cast, which is undefined for a double outside int32;
    // NaN fails that test too.
    auto whole = static_cast<int32_t>(value);
    if (whole == value && (whole != 0 || !std::signbit(value))) {
      // -1 becomes 0xfffe0000ffffffff: going through uint32_t keeps the sign bits out of the tag.
      return reinterpret_cast<JSValueRef>(kNumberTag | static_cast<uint32_t>(whole));
    }
  }
  // Adding the offset to a NaN such as 0xffff000000000000 would overflow to 0x0001000000000000,
  // which no longer reads as a number.
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // 0.5 is 0x3fe0000000000000 and becomes 0x3fe2000000000000.
  return reinterpret_cast<JSValueRef>(static_cast<uintptr_t>(bits + kDoubleOffset));
}

JSValueRef JSImmediateValues::fromNumber(double value) {
  return s_known ? encode(value) : nullptr;
}

void JSImmediateValues::probe(JSContextRef ctx) {
  static bool probed = false;
  if (probed || !ctx || sizeof(void*) != sizeof(uint64_t)) return;
  probed = true;
  const double probes[] = {0.0, -0.0, 1.0, -1.0, 0.5, -2.5, 2147483647.0, -2147483648.0,
                           2147483648.0, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 4294967297.0};
  // Set ahead of the checks because toNumber refuses every value while it is false.
  s_known = true;
  for (double p : probes) {
    JSValueRef made = JSValueMakeNumber(ctx, p);
    double back = 0;
    // NaN never equals itself and 0.0 equals -0.0, so NaN and the sign are compared separately.
    bool same = toNumber(made, back) && made == encode(p) &&
                (std::isnan(p) ? std::isnan(back) : back == p && std::signbit(back) == std::signbit(p));
    if (!same) {
      s_known = false;
      return;
    }
  }
  // Values that are no numbers must not read as one.
  for (JSValueRef other : {JSValueMakeUndefined(ctx), JSValueMakeNull(ctx), JSValueMakeBoolean(ctx, true),
                           static_cast<JSValueRef>(JSContextGetGlobalObject(ctx))}) {
    double ignored;
    if (toNumber(other, ignored)) {
      s_known = false;
      return;
    }
  }
  JSValueRef undefined = JSValueMakeUndefined(ctx);
  // Two calls must give the same bits before the value is kept as a constant.
  s_undefined = undefined == JSValueMakeUndefined(ctx) ? undefined : nullptr;
  if (!s_undefined) s_known = false;
}

} // namespace zelo
