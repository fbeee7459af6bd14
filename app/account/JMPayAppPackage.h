#pragma once
// The payment provider's app-pay package as the program installs it for the
// pay hand-over (BXPayPlug): the desktop stand-in of the provider's app. It
// answers through openAddress, the application's own open-address entry
// (which hands a "safepay" address to the facade and so back to the
// package's reading of it), asking the player in a small window unless
// MORIX_PAYAPP_STATUS names a fixed answer ("9000", "6001", ...).
//
// Thread: main.
#include <functional>
#include <string>

namespace zelo {

class JMPayAppPackage {
public:
  static void install(std::function<void(const std::string& url)> openAddress);
};

} // namespace zelo
