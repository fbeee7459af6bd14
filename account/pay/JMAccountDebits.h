#pragma once
// The moves of each account's balances this program has under way: debits
// and top-ups. A debit whose answer is lost may still be taken by the
// server, and the only evidence of it is the account's balance: that
// evidence holds only while nothing else this program does could move the
// balance. So while one move of an account is unsettled (a debit sent and
// unanswered or in doubt, a top-up ordered and not yet reported paid) no
// other debit or top-up of that account is sent, and a balance read counts
// only when it was taken with nothing unsettled and nothing moved since.
// Accounts are named by their user name. Thread: main.
#include <map>
#include <memory>
#include <string>

namespace zelo {

class JMAccountDebits {
public:
  // Held for as long as a debit is unsettled; dropping the last copy
  // settles it. Null while another move of the account is unsettled.
  using Hold = std::shared_ptr<void>;
  // What a move held back tells the player.
  static constexpr const char* kHeldNotice = "上一笔订单正在确认，请稍后再支付";
  Hold hold(const std::string& user);
  bool unsettled(const std::string& user) const;
  // Grows each time a move of the account is sent or settled: a balance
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
