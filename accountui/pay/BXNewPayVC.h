#pragma once
// The pay centre: shows the order, the pay ways the server allows and the
// amount to pay, and runs the payment of the chosen way (JMPayCentre holds
// the behaviour; this screen shows it). Laid out by "BXNewPayVC".
// Thread: main.
#include "BXBaseVC.h"
#include "BXPayNoticeView.h"
#include "IPayCentreView.h"
#include "JMPayCentre.h"

#include <memory>
#include <optional>
#include <string>

namespace zelo {

class BXNewPayVC : public BXBaseVC, public IPayCentreView {
public:
  BXNewPayVC() : BXBaseVC("BXNewPayVC") {}
  ~BXNewPayVC() override;

  // The entry the facade calls: presents a pay centre for the order over
  // the application; a price that is no number opens nothing and reports
  // nothing (only a toast); while another is open the order is refused.
  // True when the pay centre opened.
  static bool loadToPayVCWithroleid(const JMPayOrder& order, JMPayOrderContext::Success success,
                                    JMPayOrderContext::Failure faild);
  // The pay centre shown last, while it exists (tests, the program's tools).
  static std::shared_ptr<BXNewPayVC> current();
  // A pay centre is open: a second order is refused with kBusy.
  static bool isOpen();
  // Closes the open pay centre, its order cancelled (a logout).
  static void closeOpen();
  static const char* kBusy;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  // The back button: closes and tells the game the payment was cancelled.
  void popAction() override;
  bool shouldAutorotate() const override { return false; }

  JMPayCentre& centre() { return *m_centre; }
  BXPayNoticeView* noticeView() const { return m_notice.get(); }
  UIView coverView() const { return m_cover; }

  // IPayCentreView
  void payCentreChanged() override;
  void showProgress(bool shown) override;
  void showToast(const std::string& text) override;
  void setPayEnabled(bool enabled) override;
  void pushWebPay(const std::string& url, bool isGFWXH5, const std::string& title) override;
  void popWebPay() override;
  void showNotice() override;
  void hideNotice() override;
  void presentCoupons(const std::string& money) override;
  void close() override;
  void openAddress(const std::string& url) override;
  void setHelperButtonShown(bool shown) override;

private:
  void connectButtons();
  void setText(const char* id, const std::string& text);
  void markWays();

  std::shared_ptr<JMPayCentre> m_centre;
  std::unique_ptr<BXPayNoticeView> m_notice;
  UIView m_cover; // takes the clicks beside the notice
  UIView m_dim;
};

} // namespace zelo
