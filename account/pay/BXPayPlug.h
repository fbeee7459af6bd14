#pragma once
// Hands a signed order to the payment provider's app and turns the app's
// result into a text and an error for the caller. The app answers through
// the application's return address, which the facade hands to the
// provider's package and from there to setAlipayResultDic. Thread: main.
#include "AlipayInfo.h"
#include "JMPayError.h"

#include <functional>
#include <optional>
#include <string>

namespace zelo {

class BXPayPlug {
public:
  using Result =
      std::function<void(unsigned payWay, const std::string& text, const std::optional<JMPayError>& error)>;
  // The provider package's pay call: signed order text, the application's
  // return scheme, a completion that gets a result dictionary.
  using Package = std::function<void(const std::string& orderText, const std::string& scheme,
                                     std::function<void(const JMJson& result)> completion)>;

  static constexpr unsigned kAlipayApp = 0;

  static BXPayPlug& sharedInstance();
  // "BexoraAliPayScheme" followed by the game id.
  static std::string returnScheme(const std::string& gameID);

  void setPackage(Package package) { m_package = std::move(package); }

  // Stores the callback; with pay way 0 hands alipayInfo's order text to the
  // provider with the game's return scheme.
  void doPay(Result block, const std::string& gameID);
  // "9000" paid, "6001" cancelled by the player, anything else failed;
  // reported to the latest callback, if any.
  void setAlipayResultDic(const JMJson& result);

  unsigned payWay = kAlipayApp;
  AlipayInfo alipayInfo;
  JMJson alipayResultDic;

private:
  Result m_block;
  Package m_package;
};

} // namespace zelo
