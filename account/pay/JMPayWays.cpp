/*
 * Turns the account server's reply into the rows, balances and discount the pay centre shows.
 * fromReply checks the reply's code first, then reads the list of ways once for the first
 * selection and once for the rows and variant flags. Numbers go through looseFloat, so a malformed
 * field becomes 0 rather than an error.
 */
#include "JMPayWays.h"

#include "JMLooseRead.h"
#include "JMPayMoney.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace zelo {

namespace {

std::string format(const char* pattern, double value) {
  // Large enough for any balance: the largest float has 39 digits before the point, and the
  // longest label around it adds 22 bytes of UTF-8.
  char text[128];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string balance(const JMJson& reply, const char* key) {
  std::string text = JMLooseRead::text(JMLooseRead::field(reply, key)).value_or("");
  return JMPayMoney::isDecimal(text) ? text : "";
}

} // namespace

// Amounts past what a float holds, and texts such as "nan" or "1e999", read
// as 0 like any other value that is no amount.
float JMPayWays::looseFloat(const JMJson& value) {
  // Stays 0 for null, booleans, arrays and objects, which neither branch reads.
  double number = 0.0;
  if (value.is_number()) {
    number = value.get<double>();
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    // strtod takes a leading number and leaves the rest, so "12元" gives 12; an end that didn't
    // move means no number was there.
    if (end == text.c_str()) return 0.0f;
  }
  // Checked before the cast, since converting a double beyond a float's range is undefined.
  if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) return 0.0f;
  return static_cast<float>(number);
}

std::string JMPayWays::discountText(float discount) { return format("（%.1f折）", discount * 10); }

unsigned JMPayWays::styleOfCode(long long code) {
  switch (code) {
    case 1: return kWxH5;
    case 2: return kAlipayH5;
    case 3: return kPtb;
    case 4: return kDjq;
    case 5:
    case 31: return kAlipayApp;
    case 6:
    case 32: return kGFWxH5;
    case 10: return kStars;
    default: return 0;
  }
}

// Returns a reference: the static kNone keeps the default case valid, while the other results live
// only as long as this object.
const std::string& JMPayWays::balanceOf(unsigned style) const {
  static const std::string kNone;
  switch (style) {
    case kPtb: return balances.ptbBalance;
    case kDjq: return balances.djqBalance;
    case kStars: return balances.starsBalance;
    default: return kNone;
  }
}

JMPayWays JMPayWays::fromReply(const JMJson& reply) {
  JMPayWays ways;
  // A refused reply fills only message; the rest keeps its defaults, with no rows and a discount
  // of 1.
  if (JMLooseRead::integer(JMLooseRead::field(reply, "code")) != 1) {
    ways.message = JMLooseRead::fieldText(reply, "msg");
    return ways;
  }
  ways.accepted = true;
  JMJson list = JMLooseRead::field(reply, "data");
  // A missing or odd list becomes an empty array, so list[0] and the loop below stay valid and
  // firstSelected stays 0.
  if (!list.is_array()) list = JMJson::array();
  if (!list.empty()) {
    long long first = JMLooseRead::integer(JMLooseRead::field(list[0], "z"));
    ways.firstSelected = first == 31 ? kAlipayApp : static_cast<unsigned>(first < 0 || first > 1000 ? 0 : first);
  }
  ways.balances.remainPtb = format("（余额:%.f平台币）", looseFloat(JMLooseRead::field(reply, "ttb")));
  ways.balances.remainDjq = format("（余额:%.2f元）", looseFloat(JMLooseRead::field(reply, "djq")));
  ways.balances.remainXin = format("（余额:%.2f元）", looseFloat(JMLooseRead::field(reply, "xingbi")));
  ways.balances.ptbBalance = balance(reply, "ttb");
  ways.balances.djqBalance = balance(reply, "djq");
  ways.balances.starsBalance = balance(reply, "xingbi");
  ways.discount = looseFloat(JMLooseRead::field(reply, "discount"));
  if (ways.discount == 0.0f || !std::isfinite(ways.discount)) ways.discount = 1.0f;
  for (const JMJson& way : list) {
    long long code = JMLooseRead::integer(JMLooseRead::field(way, "z"));
    // shown is a set, so codes 5 and 31 listed together still give one row; an unknown code yields
    // 0 and adds none.
    if (unsigned style = styleOfCode(code)) ways.shown.insert(style);
    // With both codes in the list, the later one decides the flag.
    if (code == 5 || code == 31) ways.isAlipayTwo = code == 31;
    if (code == 6 || code == 32) ways.isWxpayTwo = code == 32;
  }
  return ways;
}

} // namespace zelo
