#pragma once
// What the bind and unbind panels share: the panel loaded from its layout
// file, the SMS-code button with its 30-second count-down on the screen
// clock, toasts over the panel, and closing (the panel takes the home's
// cover view away with it). The count-down goes on while the panel is
// closed; the home keeps the panel for its next opening. Thread: main.
#include "BXBusyControls.h"
#include "BXSuCentreAPI.h"
#include "BXSuCodeCountDown.h"
#include "BXTimer.h"
#include "UIView.h"

#include <memory>

namespace zelo {

class BXSuPhonePanel {
public:
  explicit BXSuPhonePanel(const std::string& layout);
  virtual ~BXSuPhonePanel() = default;
  BXSuPhonePanel(const BXSuPhonePanel&) = delete;
  BXSuPhonePanel& operator=(const BXSuPhonePanel&) = delete;

  UIView view() const { return m_view; }
  virtual void doClose();

protected:
  // Asks for an SMS code of the type for the number or account name.
  void requestCode(const std::string& number, const std::string& name, const char* type);
  void toast(const std::string& text);
  std::string field(const char* id) const;
  // Ends editing in the panel.
  void endEditing();
  BXSuCentreAPI& api() { return m_api; }
  // The reply callbacks hold the panel weakly through this token.
  std::weak_ptr<BXSuPhonePanel*> token() const { return m_self; }
  // The code and commit buttons: each busy until its reply.
  BXBusyControls& busyControls() { return m_busy; }

private:
  void startCountDown();

  UIView m_view;
  BXSuCentreAPI m_api;
  BXSuCodeCountDown m_countDown;
  BXTimer m_timer;
  BXBusyControls m_busy;
  std::shared_ptr<BXSuPhonePanel*> m_self;
};

} // namespace zelo
