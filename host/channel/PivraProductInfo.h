#pragma once
// A product order as the channel SDK hands it to its channel plug-in.
// The amount is the order's decimal text in yuan, kept as written so that
// no fraction is lost on the way to the pay centre.
#include <cstdint>
#include <string>

namespace zelo {

struct PivraProductInfo {
  std::string goodsID;
  std::string productName;
  std::string productOrderID; // the game's own order id
  std::string callbackUrl;
  std::string extrasParams;
  std::string quantifier;
  std::string productDesc;
  uint64_t count = 0;
  std::string amount; // "6.5"
  std::string price;
};

} // namespace zelo
