#pragma once
// What the user-centre home shows from the data object "c" of a good home
// reply: the profile card, balances, coupon summary, phone and real-name
// rows and the unread badge. The bound phone is kept masked. Thread: any.
#include "JMAccountJson.h"

#include <string>

namespace zelo {

struct BXSuHomeCard {
  std::string avatar;
  std::string vipPic; // empty: the VIP badge is hidden
  std::string payPic;
  std::string nick;   // "昵称" when the server's is empty
  std::string userLogin;
  std::string nameText; // "账号：%@"
  std::string ptb, djq, xin;
  bool isBang = false;
  std::string mobile; // masked
  bool isRz = false;
  std::string couponMoney; // "￥%@"
  std::string couponNum;   // "共%@张"
  long long unread = 0;
  std::string unreadText;

  static BXSuHomeCard fromData(const JMJson& c);
  // The badge after reading one message: the badge's text lowered by one;
  // empty when the badge is to be hidden.
  static std::string badgeAfterRead(const std::string& badge);
};

} // namespace zelo
