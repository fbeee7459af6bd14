#pragma once
// The platform-coin top-up: six amounts or a typed one, paid through the
// payment app or a WeChat web page, with the balance refreshed after each
// payment (JMPtbTopUp holds the behaviour). Laid out by "BXSuPtbVC"; the
// WeChat way needs it inside a navigation controller. Thread: main.
#include "JMAccountJson.h"
#include "JMPtbTopUp.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo {

class BXSuPtbVC : public UIViewController, public ITopUpView {
public:
  BXSuPtbVC() : UIViewController("BXSuPtbVC") {}
  ~BXSuPtbVC() override;

  // "avatar" (image address) and "money" (the balance shown first).
  JMJson dataDic = JMJson::object();
  std::function<void(const std::string& balance)> doRefreshBlock;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  bool shouldAutorotate() const override { return false; }
  JMPtbTopUp& topUp() { return *m_topUp; }

  // ITopUpView
  void topUpChanged() override;
  void clearAmountField() override;
  void showProgress(bool shown) override;
  void showToast(const std::string& text) override;
  void pushWebPay(const std::string& url, const std::string& title) override;
  void popWebPay() override;

private:
  void setUpLook();

  std::shared_ptr<JMPtbTopUp> m_topUp;
};

} // namespace zelo
