#pragma once
// The web pay page inside the pay centre's navigation stack. It calls its
// owner back each time the player comes back from it: the back button, and
// every time the application becomes active while the page exists. The
// owner decides whether and how the page leaves. Thread: main.
#include "BXBaseVC.h"
#include "JMAppActivation.h"
#include "JMWebPayView.h"

#include <functional>
#include <memory>
#include <string>

namespace zelo {

class BXWebPayVC : public BXBaseVC {
public:
  BXWebPayVC() = default;
  ~BXWebPayVC() override;

  std::string url;
  bool isGFWXH5 = false;
  std::function<void(BXWebPayVC& page)> webViewCallBack;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void popAction() override { cancelBtnClick(); }
  void cancelBtnClick();
  bool shouldAutorotate() const override { return false; }

  JMWebPayView* webView() const { return m_web.get(); }

private:
  void loadUrl();

  std::unique_ptr<JMWebPayView> m_web;
  JMAppActivation::Token m_observer = 0;
};

} // namespace zelo
