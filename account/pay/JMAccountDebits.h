#pragma once
// The debits of each account's balances this program has under way. A
// debit whose answer is lost may still be taken by the server, and the
// only evidence of it is the account's balance: that evidence holds only
// while nothing else this program does could move the balance. So while
// one debit of an account is unsettled (sent and unanswered, or in doubt)
// no other debit of that account is sent, and a balance read counts only
// when it was taken with nothing unsettled and nothing moved since.
// Accounts are named by their user name. Thread: main.
#include <map>
#include <memory>
#include <string>

namespace zelo {

class JMAccountDebits {
public:
  // Held for as long as a debit is unsettled; dropping the last copy
  // settles it. Null while another debit of the account is unsettled.
  using Hold = std::shared_ptr<void>;
  Hold hold(const std::string& user);
  bool unsettled(const std::string& user) const;
  // Grows each time a debit of the account is sent or settled: a balance
  // read while it stays the same and nothing is unsettled is current.
  unsigned long moves(const std::string& user) const;

private:
  struct Account {
    bool unsettled = false;
    unsigned long moves = 0;
  };
  std::shared_ptr<std::map<std::string, Account>> m_accounts = std::make_shared<std::map<std::string, Account>>();
};

} // namespace zelo
