/*
 * Decimal texts are parsed into an integer mantissa and a power-of-ten scale, combined in 128-bit
 * integers, and only then rounded and printed. A text that fails to parse ends the calculation
 * with an empty result instead of counting as zero. Nothing is kept between calls.
 */
#include "JMPayMoney.h"

#include <cstdint>

namespace zelo {

namespace {

using Wide = __int128;

// mantissa / 10^scale, exactly.
struct Decimal {
  Wide mantissa = 0;
  int scale = 0;
};

// Bounds both significant digits and scale, so a product or an aligned difference stays near 10^36
// and still fits 128 bits when toFen multiplies by 100.
constexpr int kMaxDigits = 18;

Wide power10(int exponent) {
  Wide value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

std::optional<Decimal> parse(const std::string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    ++at;
  }
  Decimal value;
  bool dot = false;
  int digits = 0;
  int significant = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c == '.') {
      if (dot) return std::nullopt;
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    ++digits;
    // Leading zeros don't count towards the limit, so "0.05" has one significant digit.
    if (value.mantissa != 0 || c != '0') ++significant;
    if (significant > kMaxDigits) return std::nullopt;
    value.mantissa = value.mantissa * 10 + (c - '0');
    if (dot) ++value.scale;
  }
  if (digits == 0) return std::nullopt;
  // Trailing zeros of the fraction say nothing and would only widen the
  // products.
  while (value.scale > 0 && value.mantissa % 10 == 0) {
    value.mantissa /= 10;
    --value.scale;
  }
  // Checked after trimming, so a long tail of zeros is not refused.
  if (value.scale > kMaxDigits) return std::nullopt;
  if (negative) value.mantissa = -value.mantissa;
  return value;
}

// Division truncates toward zero, so a negative inexact quotient needs one step down: -0.005 yuan
// is -5 / 10, giving 0, then -1 fen. The denominator must be positive.
Wide floorDivide(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) --quotient;
  return quotient;
}

Wide ceilDivide(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator > 0) ++quotient;
  return quotient;
}

// Whole fen, rounded down.
Wide toFen(const Decimal& value) {
  if (value.scale <= 2) return value.mantissa * power10(2 - value.scale);
  return floorDivide(value.mantissa, power10(value.scale - 2));
}

// Needs a value of zero or more; the do-while makes zero print as "0".
std::string digitsOf(Wide value) {
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  } while (value > 0);
  return text;
}

// Drops a trailing zero of the cents: 540 gives "5.4", 5 gives "0.05", 5400 gives "54".
std::string fenText(Wide fen) {
  bool negative = fen < 0;
  Wide magnitude = negative ? -fen : fen;
  std::string text = digitsOf(magnitude / 100);
  int cents = static_cast<int>(magnitude % 100);
  if (cents != 0) {
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
  }
  return negative ? "-" + text : text;
}

} // namespace

bool JMPayMoney::isDecimal(const std::string& text) { return parse(text).has_value(); }

std::optional<std::string> JMPayMoney::calculateMoney(const std::string& first, const std::string& second,
                                                      const std::string& way) {
  std::optional<Decimal> a = parse(first);
  std::optional<Decimal> b = parse(second);
  if (!a || !b) return std::nullopt;
  Decimal result;
  if (way == "-") {
    result.scale = a->scale > b->scale ? a->scale : b->scale;
    // Both mantissas are raised to the larger scale first: 6 - 0.55 becomes 600 - 55 at scale 2,
    // or "5.45".
    result.mantissa = a->mantissa * power10(result.scale - a->scale) - b->mantissa * power10(result.scale - b->scale);
  } else if (way == "*") {
    result.mantissa = a->mantissa * b->mantissa;
    result.scale = a->scale + b->scale;
  } else {
    return std::nullopt;
  }
  return fenText(toFen(result));
}

std::optional<long long> JMPayMoney::coins(const std::string& amount) {
  std::optional<Decimal> value = parse(amount);
  if (!value) return std::nullopt;
  // For "0.01" this is 10 / 100, rounded up to 1.
  Wide tenths = ceilDivide(value->mantissa * 10, power10(value->scale));
  if (tenths > INT64_MAX || tenths < INT64_MIN) return std::nullopt;
  return static_cast<long long>(tenths);
}

// Looks only at the first character and doesn't check that the text is a number; an empty text
// comes back empty.
std::string JMPayMoney::clampedAtZero(const std::string& amount) {
  return !amount.empty() && amount[0] == '-' ? "0" : amount;
}

} // namespace zelo
