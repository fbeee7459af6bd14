#pragma once
// Money of the pay centre: amounts are decimal texts in yuan, computed
// exactly (never through binary floating point) and rounded down to whole
// fen. 1 yuan is 10 platform coins; a coin amount is rounded up, so 0.01
// yuan costs 1 coin. Thread: any; no state.
#include <optional>
#include <string>

namespace zelo {

class JMPayMoney {
public:
  // first "-" second or first "*" second, rounded down (toward negative
  // infinity) to 2 decimal places, as a plain decimal text ("5.4", "54",
  // "-5"). Nothing when a text is no decimal number or the way is neither
  // "-" nor "*".
  static std::optional<std::string> calculateMoney(const std::string& first, const std::string& second,
                                                   const std::string& way);
  // The coins of an amount: the amount times 10, rounded up.
  static std::optional<long long> coins(const std::string& amount);
  // True when the text is one decimal number: digits with at most one dot
  // and at least one digit, an optional leading minus, at most 18
  // significant digits.
  static bool isDecimal(const std::string& text);
  // Below zero: "0"; otherwise the text unchanged.
  static std::string clampedAtZero(const std::string& amount);
};

} // namespace zelo
