/*
 * Builds a screen of two tabbed pages: viewDidLoad creates them, makes them child controllers and
 * hands the same list to the container that is built into the view.
 */
#include "BXSuStrategyVC.h"

#include "BXPingVC.h"
#include "BXStrategyVC.h"
#include "BXSuGoBack.h"

namespace zelo {

void BXSuStrategyVC::viewDidLoad() {
  UIViewController::viewDidLoad();
  setTitle("攻略");
  navigationItem().setTitle("攻略");
  m_backBtn = BXSuGoBack::installBackButton(*this, [this] { goBack(); });
  view().setBackgroundColor(UIColor::colorWithHexString("#F9F9F9"));
  addVcs();
  for (const auto& page : m_pages) addChildViewController(page);
  m_container = std::make_unique<BXPagedTabContainer>(BXPagedTabContainer::Style{{"攻略", "评论"}, 240}, m_pages);
  m_container->build(view());
}

// The order has to match the titles given to the container, guides first and comments second.
void BXSuStrategyVC::addVcs() { m_pages = {std::make_shared<BXStrategyVC>(), std::make_shared<BXPingVC>()}; }

void BXSuStrategyVC::goBack() { BXSuGoBack::closeUserCentre(*this); }

} // namespace zelo
