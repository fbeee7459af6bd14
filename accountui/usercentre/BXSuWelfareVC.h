#pragma once
// The user centre's welfare tab: a strip of four tabs ("福利", "活动",
// "礼包", "开服") over the welfare, activities, gift-pack and server-opening
// pages, each loaded the first time it is reached. Thread: main.
#include "BXPagedTabContainer.h"
#include "UIButton.h"
#include "UIViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace zelo {

class BXSuWelfareVC : public UIViewController {
public:
  // How the welfare page's rebate button reaches the tab bar: switch the
  // user centre to tab index (4, customer service). Set by the tab bar's
  // owner; nothing happens while unset.
  static std::function<void(UIViewController& from, int index)>& tabSwitcher();

  void viewDidLoad() override;
  void viewDidAppear(bool) override {
    if (m_container) m_container->shownAgain();
  }

  void goBack();
  const std::vector<std::shared_ptr<UIViewController>>& pages() const { return m_pages; }
  BXPagedTabContainer& container() { return *m_container; }
  UIButton backBtn() const { return m_backBtn; }

private:
  void _initUI();
  void addVcs();

  std::vector<std::shared_ptr<UIViewController>> m_pages;
  std::unique_ptr<BXPagedTabContainer> m_container;
  UIButton m_backBtn;
};

} // namespace zelo
