#pragma once
// The pay screens on the test stage, their requests on the loopback account
// server, their replies on the screens' main queue.
#include "AccountHarness.h"
#include "BXNewPayVC.h"
#include "BXScreenFixture.h"
#include "JMPayScreens.h"
#include "UINavigationController.h"

#include <string>
#include <vector>

namespace zelo::test {

class PayScreens : public BXScreenFixture {
protected:
  PayScreens() : account(true, &host().mainQueue()) {
    host().setAccount(&account.platform());
    account.session().setUserName("ann");
    account.session().iosWapBoxUrl = "korvanetBox://pay";
    JMPayScreens::addressOpener() = [this](const std::string& url) { opened.push_back(url); };
    JMPayScreens::helperButton() = [this](bool shown) { helperShown = shown; };
  }
  ~PayScreens() override {
    JMPayScreens::helperButton() = nullptr;
    if (auto pay = BXNewPayVC::current()) pay->centre().attach(nullptr);
  }

  void ways(const JMJson& reply) { account.server().reply("pay/getPayWayios", reply); }

  // Opens the pay centre for a price and waits until its pay ways' reply
  // has been applied (the price shows before it).
  bool openPayCentre(const std::string& price) {
    bool opened = BXNewPayVC::loadToPayVCWithroleid(
        JMPayOrder{"r1", "s1", price, "ext", "Gems", "60 gems"},
        [this](const std::string& text, const std::string& money) { reports.push_back({"ok", text, money}); },
        [this](const std::string& text, const std::string& code, const std::string& money) {
          reports.push_back({"failed", text, code, money});
        });
    advance(0.3);
    return opened && waitUntil([this] { return !account.server().lastRequest("pay/getPayWayios").is_null() &&
                                               account.platform().requestsInFlight() == 0; });
  }
  // Opens the pay centre for 6 with only the web way (2) and taps pay:
  // the web pay page is on top once the navigation holds it.
  bool openWebPayPage() {
    ways({{"code", 1}, {"data", {{{"z", 2}}}}});
    account.server().reply("H5pay/pay", {{"z", 1}, {"c", account.server().url("/pages/pay")}});
    if (!openPayCentre("6") || !click("payBtn")) return false;
    bool shown = waitUntil([this] { return payNavigation() && payNavigation()->viewControllers().size() == 2; });
    advance(0.3);
    return shown;
  }
  size_t requests(const std::string& path) {
    size_t count = 0;
    for (const JMJson& entry : account.server().log()) count += entry["path"] == "/sdkapicoupon2/" + path;
    return count;
  }
  UINavigationController* payNavigation() {
    auto pay = BXNewPayVC::current();
    return pay ? pay->navigationController() : nullptr;
  }

  AccountHarness account;
  JMJson reports = JMJson::array();
  std::vector<std::string> opened;
  bool helperShown = true;
};

} // namespace zelo::test
