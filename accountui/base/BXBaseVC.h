#pragma once
// The base screen of the login window, the pay centre and the web pay
// page: a back button on the left of the navigation bar ("BX_nav_back"),
// a bold 20-point title label, a title view with an image (tag 10001), and
// text fields whose return key closes the keyboard.
//
// Thread: main.
#include "UIButton.h"
#include "UILabel.h"
#include "UIViewController.h"

namespace zelo {

class BXBaseVC : public UIViewController {
public:
  static constexpr int kTitleViewTag = 10001;

  using UIViewController::UIViewController;
  ~BXBaseVC() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Fills the current title label and shows it as the title view; before
  // the first appearance there is no label and nothing shows.
  void setTitle(const std::string& title) override;
  UILabel titlelable() const { return m_titlelable; }

  void createLeftItem();
  void hiddenLeftBtn();
  // Back: removes the tag-10001 title view, then closes the navigation
  // controller when this is its only screen, else goes back one screen.
  virtual void popAction();
  void hiddenNavBar(bool hidden);
  void SetBarTitleViewWithTitle(const std::string& title, const UIImage& image);
  // Return in the field closes the keyboard and inserts nothing.
  void adoptTextField(UIView field);

private:
  UILabel m_titlelable;
};

} // namespace zelo
