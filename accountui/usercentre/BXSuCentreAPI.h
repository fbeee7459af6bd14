#pragma once
// The account requests of the user centre's own screens (home, phone
// binding, messages, sub-accounts, coupons, ledgers, bookings). Each sets its
// parameters in a fixed order from its arguments and the session (a missing
// session value leaves its key out) and hands the reply object back as it
// came; the screens read the status and message keys. An encoded reply that
// did not decode arrives as an empty object. Thread: main; callbacks run on
// the main queue. Without an account platform (none set up yet) every
// request fails at once. A claim covering a coupon already claimed in
// flight is not sent.
#include "JMAccountPlatform.h"

#include <functional>

namespace zelo {

class BXSuCentreAPI {
public:
  using Reply = std::function<void(const JMJson& reply)>;
  using Unreachable = std::function<void()>;

  explicit BXSuCentreAPI(JMAccountPlatform* platform) : m_platform(platform) {}

  // Null without an account platform.
  ShareVale* session() { return m_platform ? &m_platform->session() : nullptr; }
  JMAccountPlatform* platform() { return m_platform; }

  // Encoded channel.
  void home(Reply reply, Unreachable failed);
  void bindPhone(const std::string& tel, const std::string& code, Reply reply, Unreachable failed);
  void unbindPhone(const std::string& code, Reply reply, Unreachable failed);
  void subAccounts(Reply reply, Unreachable failed);
  void addSubAccount(const std::string& name, Reply reply, Unreachable failed);
  void renameSubAccount(const JMOptText& subUserName, const std::string& nickname, Reply reply,
                        Unreachable failed);
  void claimCoupon(const JMJson& cid, Reply reply, Unreachable failed);
  void claimAllCoupons(Reply reply, Unreachable failed);

  // Plain channel.
  void messages(int page, Reply reply, Unreachable failed);
  void readMessage(const JMJson& msgId, Reply reply, Unreachable failed);
  void coupons(Reply reply, Unreachable failed);
  void myCoupons(const std::string& status, int page, Reply reply, Unreachable failed);
  void ledger(const std::string& path, int screen, int page, Reply reply, Unreachable failed);
  void bookings(const std::string& path, int page, Reply reply, Unreachable failed);

private:
  void encoded(const char* path, const JMJson& params, Reply reply, Unreachable failed);
  void plain(const std::string& path, const JMJson& params, Reply reply, Unreachable failed);
  void claimCoupons(const char* path, const std::optional<std::string>& coupon, const JMJson& params, Reply reply,
                    Unreachable failed);

  // The session's value, or nothing without a platform.
  JMOptText value(JMOptText (ShareVale::*getter)() const);
  JMOptText config(JMOptText (ShareVale::*getter)());

  JMAccountPlatform* m_platform;
};

} // namespace zelo
