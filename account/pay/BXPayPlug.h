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
  // The package's reading of a payment app's return address: the result
  // dictionary the address carries, handed to the callback.
  using ResultReader =
      std::function<void(const std::string& url, const std::function<void(const JMJson& result)>& callback)>;

  static constexpr unsigned kAlipayApp = 0;

  static BXPayPlug& sharedInstance();
  // "BexoraAliPayScheme" followed by the game id.
  static std::string returnScheme(const std::string& gameID);

  void setPackage(Package package) { m_package = std::move(package); }
  void setResultReader(ResultReader reader) { m_resultReader = std::move(reader); }

  // Stores the callback; with pay way 0 hands alipayInfo's order text to the
  // provider with the game's return scheme.
  void doPay(Result block, const std::string& gameID);
  // "9000" paid, "6001" cancelled by the player, anything else failed;
  // reported to the latest callback, if any.
  void setAlipayResultDic(const JMJson& result);
  // A payment app's return address, read by the package; its result goes
  // to the callback. Nothing without a package to read it.
  void processOrderWithPaymentResult(const std::string& url, const std::function<void(const JMJson& result)>& callback);

  unsigned payWay = kAlipayApp;
  AlipayInfo alipayInfo;
  JMJson alipayResultDic;

private:
  Result m_block;
  Package m_package;
  ResultReader m_resultReader;
};

} // namespace zelo
