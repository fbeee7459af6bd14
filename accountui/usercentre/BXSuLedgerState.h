#pragma once
// Which ledger request the ledger screen sends: the path of the selected
// tab, the "screen" value (0 at opening, 1 after a tab change, i + 1 after
// choosing option i) and what the source dropdown offers and shows.
// Thread: main.
#include "BXSuLedgerKind.h"

namespace zelo {

class BXSuLedgerState {
public:
  BXSuLedgerState(bool isPtb, bool isStars);

  const BXSuLedgerKind& kind() const { return m_kind; }
  const std::string& url() const { return m_url; }
  int flag() const { return m_flag; }
  bool isIncome() const { return m_income; }
  const std::vector<std::string>& menuArr() const { return m_menuArr; }
  bool menuVisible() const { return m_menuVisible; }
  // The menu's title: the first option, or "" while there are none.
  std::string menuTitle() const { return m_menuArr.empty() ? std::string() : m_menuArr.front(); }

  // false when the tab is already selected (nothing to request).
  bool selectTab(bool income);
  // false for an index outside the options.
  bool chooseOption(size_t index);

private:
  const BXSuLedgerKind& m_kind;
  std::string m_url;
  int m_flag = 0;
  bool m_income = true;
  std::vector<std::string> m_menuArr;
  bool m_menuVisible;
};

} // namespace zelo
