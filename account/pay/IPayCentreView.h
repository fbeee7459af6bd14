#pragma once
// What the pay centre's logic asks of its screen. Thread: main.
#include <string>

namespace zelo {

class IPayCentreView {
public:
  virtual ~IPayCentreView() = default;
  // Labels, rows, the coupon title or the selection changed: read them again.
  virtual void payCentreChanged() = 0;
  virtual void showProgress(bool shown) = 0;
  virtual void showToast(const std::string& text) = 0;
  virtual void setPayEnabled(bool enabled) = 0;
  // Pushes the web pay page; it returns through JMPayCentre::webPayReturned.
  virtual void pushWebPay(const std::string& url, bool isGFWXH5, const std::string& title) = 0;
  virtual void popWebPay() = 0;
  // The result notice over everything, or its state changed while shown.
  virtual void showNotice() = 0;
  virtual void hideNotice() = 0;
  virtual void presentCoupons(const std::string& money) = 0;
  // Dismisses (or pops) the pay centre.
  virtual void close() = 0;
  // Hands an address to the system to open.
  virtual void openAddress(const std::string& url) = 0;
  virtual void setHelperButtonShown(bool shown) = 0;
};

} // namespace zelo
