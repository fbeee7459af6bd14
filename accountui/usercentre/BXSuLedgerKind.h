#pragma once
// The three ledgers of the account's balances: what each shows, which path
// each tab requests and which source filters its dropdown offers. Thread:
// any; constant data.
#include <string>
#include <vector>

namespace zelo {

struct BXSuLedgerKind {
  std::string balanceName; // shown in showL
  std::string title;
  std::string incomePath;
  std::vector<std::string> incomeOptions; // empty: the menu is hidden
  std::string spendingPath;
  std::vector<std::string> spendingOptions;

  // isPtb: platform coins; isStars: star coins; neither: vouchers.
  static const BXSuLedgerKind& forFlags(bool isPtb, bool isStars);
};

} // namespace zelo
