#pragma once
// Stand-in for the payment provider's app and the pay call of its app-pay
// package, which a desktop does not have. A pay call records the signed
// order text, lets the player (or a scripted answer) decide, and answers the
// way the device's app does: by opening the application's return address
// "<scheme>://safepay/?resultStatus=..&memo=.." (JMAppPayStandIn reads it
// back). Thread: main.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelo {

class JMPayAppStandIn {
public:
  using Result = nlohmann::ordered_json;
  // Opens an address in this application, as the system does for an app.
  using Opener = std::function<void(const std::string& url)>;
  // Shows the order to the player; done gets the result status chosen.
  using Asker = std::function<void(const std::string& orderText, std::function<void(std::string status)> done)>;
  // Runs a task on a later turn of the main loop.
  using Post = std::function<void(std::function<void()> task)>;

  static JMPayAppStandIn& shared();

  void setOpener(Opener opener) { m_opener = std::move(opener); }
  void setAsker(Asker asker) { m_asker = std::move(asker); }
  void setPost(Post post) { m_post = std::move(post); }
  // A fixed answer in place of asking ("9000", "6001", ...); none to ask.
  void setScriptedStatus(std::optional<std::string> status) { m_scripted = std::move(status); }

  // The package's pay call. completion is the package's own callback, which
  // the device never calls when the app is installed: results come back
  // through the return address.
  void payOrder(const std::string& orderText, const std::string& scheme, std::function<void(const Result&)> completion);
  // The return address of a result.
  static std::string returnAddress(const std::string& scheme, const std::string& status);
  // The provider's text of a status.
  static std::string memoOf(const std::string& status);

  const std::vector<std::string>& orders() const { return m_orders; }
  void clearOrders() { m_orders.clear(); }

private:
  void answer(const std::string& scheme, const std::string& status);

  Opener m_opener;
  Asker m_asker;
  Post m_post;
  std::optional<std::string> m_scripted;
  std::vector<std::string> m_orders;
};

} // namespace zelo
