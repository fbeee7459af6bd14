#pragma once
// One web page of the platform inside the game: the task and customer-
// service tabs of the user centre, explanations, agreements, messages,
// activities and guides. Back walks the page's own history first, then
// pops this screen (when pushed) or closes the whole navigation controller
// and brings the helper button back. A link to "bexora://rw" opens the box
// app's page outside the game instead. Callers set name, url and the flags
// before the view loads. Thread: main.
#include "BXBaseVC.h"

#include "JMWebKitInclude.h"

#include <string>

namespace zelo {

class BXSuWebVC : public BXBaseVC {
public:
  BXSuWebVC();

  std::string name;
  std::string url;
  // Pushed onto a navigation stack (back pops) or a root (back closes).
  bool isShowSuperVc = false;
  bool isShowMore = false;

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  void goBack();
  void goToSafari();
  // The navigation rule of the page: false when the address was handled
  // here (the box link) and the page stays.
  bool shouldStartLoad(const std::string& uri);

  WebKitWebView* webView();
  UIButton backBtn();
  UIButton moreBtn();

private:
  void _initUI();
  UIButton barButton(UIButton& slot, const char* id, const char* image, void (BXSuWebVC::*action)());

  UIButton m_backBtn;
  UIButton m_moreBtn;
  GtkWidget* m_spinner = nullptr; // over the page until it has loaded
};

} // namespace zelo
