#pragma once
// The login notice: the server's text in a read-only text view with a close
// button; closing hands the controller to noticeHiddenBlock.
//
// Thread: main.
#include "UIViewController.h"

#include <functional>

namespace zelo {

class BXNoticeVC : public UIViewController {
public:
  // The scene is the layout "BXNoticeVC".
  BXNoticeVC() : UIViewController("BXNoticeVC") {}
  void viewDidLoad() override;
  void setContent(const std::string& text);
  std::string content() const;
  void doCloseBtnClick();

  std::function<void(BXNoticeVC&)> noticeHiddenBlock;

private:
  GtkWidget* m_textView = nullptr;
};

} // namespace zelo
