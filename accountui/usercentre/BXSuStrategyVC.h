#pragma once
// The user centre's guides tab: a two-button bar ("攻略", "评论") over the
// guides page and the comment list, each loaded the first time it is
// reached. Thread: main.
#include "BXPagedTabContainer.h"
#include "UIButton.h"
#include "UIViewController.h"

#include <memory>
#include <vector>

namespace zelo {

class BXSuStrategyVC : public UIViewController {
public:
  void viewDidLoad() override;
  void viewDidAppear(bool) override {
    if (m_container) m_container->shownAgain();
  }

  void goBack();
  const std::vector<std::shared_ptr<UIViewController>>& pages() const { return m_pages; }
  BXPagedTabContainer& container() { return *m_container; }

private:
  void addVcs();

  std::vector<std::shared_ptr<UIViewController>> m_pages;
  std::unique_ptr<BXPagedTabContainer> m_container;
  UIButton m_backBtn;
};

} // namespace zelo
