/*
 * Assembles four pages under one tab strip. Loading the view creates the pages, makes them child
 * controllers and hands them to the container, which is built into the view last. A press on the
 * first page's rebate button travels through its onFanli callback to the shared tabSwitcher.
 */
#include "BXSuWelfareVC.h"

#include "BXActivityVC.h"
#include "BXScreenRegistry.h"
#include "BXSuGoBack.h"
#include "BXWelfareVC.h"

namespace zelo {

std::function<void(UIViewController&, int)>& BXSuWelfareVC::tabSwitcher() {
  static std::function<void(UIViewController&, int)> switcher;
  return switcher;
}

void BXSuWelfareVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  _initUI();
}

void BXSuWelfareVC::_initUI() {
  setTitle("福利");
  navigationItem().setTitle("福利");
  m_backBtn = BXSuGoBack::installBackButton(*this, [this] { goBack(); });
  view().setBackgroundColor(UIColor::colorWithHexString("#F9F9F9"));
  addVcs();
  for (const auto& page : m_pages) addChildViewController(page);
  m_container = std::make_unique<BXPagedTabContainer>(
      BXPagedTabContainer::Style{{"福利", "活动", "礼包", "开服"}, 0}, m_pages);
  m_container->build(view());
}

void BXSuWelfareVC::addVcs() {
  BXScreenRegistry& registry = BXScreenRegistry::shared();
  auto welfare = registry.instantiateAs<BXWelfareVC>("BXSuTabBarVC", "BXWelfareVC");
  if (welfare) {
    welfare->onFanli = [this] {
      // The switcher is looked up at the press, so one installed after this screen loaded still
      // works.
      if (tabSwitcher()) tabSwitcher()(*this, 4);
    };
  }
  // The order must match the titles given to the container in _initUI, since the two lists are
  // paired by position.
  m_pages = {welfare, std::make_shared<BXActivityVC>(), registry.instantiate("BXSuTabBarVC", "BXGiftVC"),
             registry.instantiate("BXSuTabBarVC", "BXServerVC")};
}

void BXSuWelfareVC::goBack() { BXSuGoBack::closeUserCentre(*this); }

} // namespace zelo
