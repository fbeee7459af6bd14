#pragma once
// The pay ways the account server allows for the game, read from its reply
// to "pay/getPayWayios". Each way's server code is its pay style (5 and 31
// are the app pay, 6 and 32 the official WeChat H5), so the way selected
// first always has a row on screen. Thread: any; no state.
#include "JMAccountJson.h"

#include <set>
#include <string>

namespace zelo {

struct JMPayWays {
  // Pay styles.
  enum : unsigned {
    kWxH5 = 1,
    kAlipayH5 = 2,
    kPtb = 3,
    kDjq = 4,
    kAlipayApp = 5,
    kGFWxH5 = 6,
    kStars = 10,
  };

  bool accepted = false;
  std::string message;
  // The first listed way as a pay style (31 read as 5); 0 for none.
  unsigned firstSelected = 0;
  std::set<unsigned> shown;
  bool isAlipayTwo = false;
  bool isWxpayTwo = false;
  // Multiplier of the price; 0 or missing reads 1.
  float discount = 1.0f;
  struct Balances {
    std::string remainPtb;
    std::string remainDjq;
    std::string remainXin;
    // The balances as decimal texts: coins, yuan of vouchers, yuan of star
    // coins; empty when the reply holds no number for one.
    std::string ptbBalance;
    std::string djqBalance;
    std::string starsBalance;
  };
  Balances balances;

  static JMPayWays fromReply(const JMJson& reply);
  // A value as a float the way the server's numbers and numeric texts read.
  static float looseFloat(const JMJson& value);
  // "（%.1f折）" of discount × 10.
  static std::string discountText(float discount);
  // The pay style of a server code; 0 for an unknown code.
  static unsigned styleOfCode(long long code);
  // The balance a debit of the pay style draws on; empty for a web way.
  const std::string& balanceOf(unsigned style) const;
};

} // namespace zelo
