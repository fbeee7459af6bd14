/*
 * Tracks tab, path and filter for the ledger request; both changing methods return whether the
 * choice was accepted.
 */
#include "BXSuLedgerState.h"

namespace zelo {

BXSuLedgerState::BXSuLedgerState(bool isPtb, bool isStars)
    : m_kind(BXSuLedgerKind::forFlags(isPtb, isStars)), m_url(m_kind.incomePath), m_menuArr(m_kind.incomeOptions),
      m_menuVisible(!m_kind.incomeOptions.empty()) {}

bool BXSuLedgerState::selectTab(bool income) {
  if (income == m_income) return false;
  m_income = income;
  const std::vector<std::string>& options = income ? m_kind.incomeOptions : m_kind.spendingOptions;
  m_url = income ? m_kind.incomePath : m_kind.spendingPath;
  m_menuVisible = !options.empty();
  // A tab without options keeps the previous ones behind the hidden menu.
  if (!options.empty()) m_menuArr = options;
  // Leaving the star coin income tab hides the menu, keeps its two options and sets the flag to 1,
  // whatever was chosen before.
  m_flag = 1;
  return true;
}

bool BXSuLedgerState::chooseOption(size_t index) {
  if (index >= m_menuArr.size()) return false;
  // Flags count from 1: index 1, the second option, gives 2.
  m_flag = static_cast<int>(index) + 1;
  return true;
}

} // namespace zelo
