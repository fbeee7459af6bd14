#pragma once
// The first tab of the user centre ("我的"): the player's card, balances,
// coupon summary, phone and real-name rows, the auto-login and
// helper-button switches, a grid of four entries and the entries to the
// other screens. Loads its data with one home request when the view loads
// and on every later appearance. Thread: main.
#include "BXSuBangView.h"
#include "BXSuCentreAPI.h"
#include "BXSuHomeCard.h"
#include "BXSuJieView.h"
#include "UIViewController.h"

#include <functional>
#include <memory>

namespace zelo {

class BXLoginRzView;
class BXLoginWebView;
class BXSuForgetView;

class BXSuUserVC : public UIViewController {
public:
  BXSuUserVC();
  ~BXSuUserVC() override;

  std::function<void()> logoutBlock;
  bool isBang() const { return m_isBang; }
  void setIsBang(bool bound);
  bool isRz() const { return m_isRz; }
  void setIsRz(bool verified);
  const JMJson& dic() const { return m_dic; }
  // What the home says when its page did not come.
  static constexpr const char* kServerError = "服务器错误";
  UIView coverView();
  // Escape closes the panel on the cover as its close button does, or the
  // user centre as the back button does.
  bool escapePressed() override;
  BXSuBangView& bangView();
  BXSuJieView& jieView();
  BXLoginRzView& rzView();
  BXSuForgetView& forgetView();
  // The web panel over the real-name panel; null before first use.
  BXLoginWebView* webView() const { return m_webView.get(); }
  void goToDetailWebVc();
  void goToReceiveWebVcWithUrl(const std::string& url);
  double payPicLeft() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void loadData();
  void setUpUI();
  void doCopy();
  void doAutoLoginBtnClick();
  void doShowOrHideSuspenBtn();
  void doShowAlterWarnUser();
  void showBangView();
  void goToRz();
  void showForgetView();
  void goToWebVc();
  void goToOtherVC(int tag);
  void goToCouponVc();
  void goToPtbVc();
  void goToBillVc();
  void goToStarsVc();
  void goToSubNameVC();
  void doLogout();
  void goBack();
  // The messages screen's read callback: the badge goes down by one.
  void messageRead();

private:
  void initUI();
  int headerBandHeight();
  void wireActions();
  UIView coverHost();
  void showInCover(UIView panel);
  void push(std::shared_ptr<UIViewController> controller);
  void pushLedger(bool isPtb, bool isStars);
  void toast(const std::string& text);
  void loadFailed(const std::string& text);

  BXSuCentreAPI m_api;
  JMJson m_dic;
  bool m_isBang = false;
  bool m_isRz = false;
  bool m_isLayout = false;
  bool m_isFirst = false;
  bool m_settingSwitch = false;
  UIView m_coverView;
  UIView m_coveredPanel; // the panel last shown on the cover
  std::unique_ptr<BXSuBangView> m_bangView;
  std::unique_ptr<BXSuJieView> m_jieView;
  std::shared_ptr<BXLoginRzView> m_rzView;
  std::shared_ptr<BXSuForgetView> m_forgetView;
  std::unique_ptr<BXLoginWebView> m_webView;
};

} // namespace zelo
