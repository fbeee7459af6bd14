#pragma once
// The account platform's windows as the facade opens them. Each window's
// area fills its entry in BexoraScreens.cpp; until it does, the entry
// answers the way a window that cannot open would.
//
// Thread: main, every entry; callbacks run on the main thread, later.
#include "JMAccountJson.h"
#include "JMAccountPlatform.h"
#include "JMPayOrderContext.h"

#include <functional>
#include <string>

namespace zelo {

struct BexoraContext {
  JMAccountPlatform& platform;
  // Tells the rest of the program what happened, by name
  // (BexoraSDK::kQuickLoginNotification); the program wires it to the
  // channel SDK's notifications.
  std::function<void(const std::string& name)> notify;
  std::string bundleDir;
};

namespace BexoraScreens {

// (login time, user name, sign, real-name status) of the chosen account.
using LoginSuccess = std::function<void(const std::string& loginTime, const std::string& userName,
                                        const std::string& sign, const std::string& rzStatus)>;
// (message, code): the code as the server sent it, or "-8", "-9", "501".
using LoginFailed = std::function<void(const std::string& message, const JMJson& code)>;
// (text, money).
using PaySuccess = JMPayOrderContext::Success;
// (text, code text, money).
using PayFailed = JMPayOrderContext::Failure;

// The login window (BXLoginVC).
void openLoginWindow(BexoraContext& context, LoginSuccess success, LoginFailed failed);
// The pay centre (BXNewPayVC).
void openPayCentre(BexoraContext& context, const JMPayOrder& order, PaySuccess success, PayFailed failed);
// Hides the floating helper button and stops its online-time timer.
void hideHelperButton(BexoraContext& context);
// A payment app's return address: the provider's package reads its result
// dictionary ("resultStatus", "memo", ...) for the payment hand-over
// (BXPayPlug). A reported success is only a claim: the order stays pending
// until the account server confirms it.
void payAppReturned(BexoraContext& context, const std::string& url);

} // namespace BexoraScreens
} // namespace zelo
