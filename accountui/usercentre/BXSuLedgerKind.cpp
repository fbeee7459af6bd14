/*
 * Picks one of three constant ledger descriptions from two flags, with isPtb winning if both are
 * set. They are function statics, so the returned reference stays valid and BXSuLedgerState can
 * keep it.
 */
#include "BXSuLedgerKind.h"

namespace zelo {

const BXSuLedgerKind& BXSuLedgerKind::forFlags(bool isPtb, bool isStars) {
  static const BXSuLedgerKind ptb{"平台币", "平台币明细", "Userexpand/getptblog", {}, "Userexpand/payptblog", {}};
  static const BXSuLedgerKind stars{
      "星币", "星币明细", "Sdkhome/getstarcoinlog", {"后台发放", "金币兑换"}, "Sdkhome/paystarcoinlog", {}};
  static const BXSuLedgerKind vouchers{"代金券", "代金券明细", "Sdkhome/getdjqlog",
                                       {"后台代充", "金币兑换", "渠道代充"}, "Sdkhome/paydjqlog",
                                       {"游戏充值", "代理撤回"}};
  if (isPtb) return ptb;
  return isStars ? stars : vouchers;
}

} // namespace zelo
