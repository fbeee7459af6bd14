#pragma once
// What the login window's cards and panels share: a view of their own
// (kept while the panel lives, shown by adding it somewhere), fields and
// buttons named by their outlet names, toasts on the panel, return moving
// the keyboard to the next field, and the account platform to send
// requests through. Panels are made with std::make_shared; a request's
// callbacks hold the panel weakly.
//
// Thread: main.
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
  explicit BXLoginPanel(CGRect frame);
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
  UITextField addField(const std::string& id, CGRect frame, const std::string& placeholder, bool secure = false);
  UIButton addButton(const std::string& id, CGRect frame, const std::string& title);
  UILabel addLabel(const std::string& id, CGRect frame, const std::string& text, double size = 14);
  // A borderless text button.
  UIButton addLink(const std::string& id, CGRect frame, const std::string& title, const std::string& colour,
                   std::function<void()> onTap);
  // The agreement check box (accepted at first) and the link to the
  // agreement, at the height y; the box is answered.
  UIButton addAgreement(double y, std::function<void()> onLink);
  // A check box: selected means accepted.
  UIButton addCheckBox(const std::string& id, CGRect frame, const std::string& title, bool selected);
  void toast(const std::string& text) const;
  // Return in each field gives up the keyboard and hands it to the next.
  void chainFields(const std::vector<UITextField>& fields);
  // The SMS code request of the phone card and of the reset panel.
  void requestCode(BXCountDownButton& button, const std::string& phone, const std::string& type);

  UIView m_view;
};

// Characters (not bytes) of a text.
size_t bxCharacters(const std::string& text);

} // namespace zelo
