/*
 * Reads the home reply's "uinfo" and "coupon" objects into ready display texts and flags, and
 * works out the badge text after a message is read.
 */
#include "BXSuHomeCard.h"

#include "BXPhoneMask.h"
#include "BXSuText.h"
#include "JMLooseRead.h"

namespace zelo {

BXSuHomeCard BXSuHomeCard::fromData(const JMJson& c) {
  JMJson u = JMLooseRead::field(c, "uinfo");
  JMJson coupon = JMLooseRead::field(c, "coupon");
  BXSuHomeCard card;
  card.avatar = BXSuText::of(u, "avatar");
  card.vipPic = BXSuText::of(u, "vippic");
  card.payPic = BXSuText::of(u, "paypic");
  card.nick = BXSuText::of(u, "nicename");
  if (card.nick.empty()) card.nick = "昵称";
  card.userLogin = BXSuText::of(u, "user_login");
  card.nameText = "账号：" + card.userLogin;
  card.ptb = BXSuText::of(u, "money");
  card.djq = BXSuText::of(u, "djq");
  card.xin = BXSuText::of(u, "starcoin");
  card.isBang = JMLooseRead::boolean(JMLooseRead::field(u, "ismobile"));
  // Masked before it is stored, so this field never carries the number as the server sent it.
  card.mobile = BXPhoneMask::mask(BXSuText::of(u, "mobile"));
  card.isRz = JMLooseRead::boolean(JMLooseRead::field(u, "id_card"));
  // A money of "30" and a count of "2" give "￥30" and "共2张".
  card.couponMoney = "￥" + BXSuText::of(coupon, "money");
  card.couponNum = "共" + BXSuText::of(coupon, "count") + "张";
  // The unread count is kept twice, as a number and as the text the server sent.
  card.unread = JMLooseRead::integer(JMLooseRead::field(u, "weidu"));
  card.unreadText = BXSuText::of(u, "weidu");
  return card;
}

// "5" becomes "4", while "1" becomes empty instead of "0", which tells the caller to hide the
// badge.
std::string BXSuHomeCard::badgeAfterRead(const std::string& badge) {
  long long n = JMLooseRead::integer(JMJson(badge));
  if (n == 1) return std::string();
  return std::to_string(n - 1);
}

} // namespace zelo
