/*
 * Tracks one unsettled move per account, using the deleter of a shared pointer to mark it settled.
 */
#include "JMAccountDebits.h"

namespace zelo {

JMAccountDebits::Hold JMAccountDebits::hold(const std::string& user) {
  Account& account = (*m_accounts)[user];
  if (account.unsettled) return nullptr;
  account.unsettled = true;
  // A first hold takes the count from 0 to 1, and its release to 2.
  ++account.moves;
  std::weak_ptr<std::map<std::string, Account>> accounts = m_accounts;
  // The weak pointer lets a hold outlive this object: its release then does nothing.
  return Hold(static_cast<void*>(&account), [accounts, user](void*) {
    auto alive = accounts.lock();
    if (!alive) return;
    Account& settled = (*alive)[user];
    settled.unsettled = false;
    ++settled.moves;
  });
}

bool JMAccountDebits::unsettled(const std::string& user) const {
  auto found = m_accounts->find(user);
  return found != m_accounts->end() && found->second.unsettled;
}

unsigned long JMAccountDebits::moves(const std::string& user) const {
  auto found = m_accounts->find(user);
  return found == m_accounts->end() ? 0 : found->second.moves;
}

} // namespace zelo
