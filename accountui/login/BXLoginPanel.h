#pragma once
// What the login window's cards and panels share: a view of their own
// loaded from the layout file named after the panel's class (kept while the
// panel lives, shown by adding it somewhere), its fields and buttons found
// and styled by their outlet names, toasts on the panel, return moving
// the keyboard to the next field, the account platform to send requests
// through, and the busy rule of the controls that send (one request per
// tap, however many clicks or keys come). Panels are made with std::make_shared; a request's
// callbacks hold the panel weakly.
//
// Thread: main.
#include "BXBusyControls.h"
#include "BXCountDownButton.h"
#include "JMAccountPlatform.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UITextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelo {

class BXLoginPanel : public std::enable_shared_from_this<BXLoginPanel> {
public:
  // The layout "<nib>.ui" of the SDK folder, placed at frame.
  BXLoginPanel(const std::string& nib, CGRect frame);
  virtual ~BXLoginPanel();
  BXLoginPanel(const BXLoginPanel&) = delete;
  BXLoginPanel& operator=(const BXLoginPanel&) = delete;

  UIView view() const { return m_view; }
  // A widget of the panel by outlet name.
  UIView outlet(const std::string& id) const { return m_view.viewWithId(id); }
  void removeFromSuperview() { m_view.removeFromSuperview(); }
  // The account platform the screens use; null when none is set.
  static JMAccountPlatform* account();

protected:
  template <typename T> std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
  }
  // The layout's controls, styled as the panels show them.
  UITextField field(const std::string& id);
  UIButton primaryButton(const std::string& id, std::function<void()> onTap);
  UIButton link(const std::string& id, const std::string& colour, std::function<void()> onTap);
  // A check box: selected means accepted.
  UIButton checkBox(const std::string& id, bool selected);
  UILabel label(const std::string& id, double size = 14);
  // The agreement check box (accepted at first) and its link.
  UIButton agreement(std::function<void()> onLink);
  void toast(const std::string& text) const;
  // Return in each field gives up the keyboard and hands it to the next.
  void chainFields(const std::vector<UITextField>& fields, UIButton submit = {});
  // The SMS code request of the phone card and of the reset panel.
  void requestCode(BXCountDownButton& button, const std::string& phone, const std::string& type);
  BXBusyControls& busyControls() { return m_busy; }

  UIView m_view;

private:
  BXBusyControls m_busy;
};

// Characters (not bytes) of a text.
size_t bxCharacters(const std::string& text);

} // namespace zelo
