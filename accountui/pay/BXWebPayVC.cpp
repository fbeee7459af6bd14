/*
 * Shows one web payment and reports each return of the player to the owner through
 * webViewCallBack. The back button and the application's activation both end in cancelBtnClick;
 * the page never pops itself. The owner must set url and isGFWXH5 before the view loads, since the
 * request is built then.
 */
#include "BXWebPayVC.h"

#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "UINavigationController.h"
#include "JMAccountPlatform.h"
#include "JMLog.h"

#include <gtk/gtk.h>

namespace zelo {

BXWebPayVC::~BXWebPayVC() {
  // The token is still 0 when the view never loaded, and then there is nothing to remove.
  if (m_observer) JMAppActivation::remove(m_observer);
  JM_LOG_INFO("web销毁了");
}

void BXWebPayVC::viewDidLoad() {
  BXBaseVC::viewDidLoad();
  // A weak reference, so the registered observer does not keep the page alive.
  std::weak_ptr<BXWebPayVC> weak = weakSelf(this);
  m_observer = JMAppActivation::observe([weak] {
    if (auto page = weak.lock()) page->cancelBtnClick();
  });
  view().setBackgroundColor(UIColor::whiteColor());
  m_web = std::make_unique<JMWebPayView>();
  view().addSubview(UIView(m_web->widget()));
  viewDidLayoutSubviews();
  loadUrl();
}

// The title label exists only from the first appearance on.
void BXWebPayVC::viewWillAppear(bool animated) {
  BXBaseVC::viewWillAppear(animated);
  setTitle(title());
}

void BXWebPayVC::viewDidLayoutSubviews() {
  BXBaseVC::viewDidLayoutSubviews();
  // Layout may run before viewDidLoad has made the web view.
  if (!m_web) return;
  UINavigationController* nav = navigationController();
  double top = nav && !nav->isNavigationBarHidden() ? BXScreenMetrics::kNavigationAreaHeight : 0;
  CGRect bounds = view().bounds();
  UIView(m_web->widget()).setFrame({0, top, bounds.width, bounds.height > top ? bounds.height - top : 0});
}

void BXWebPayVC::loadUrl() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  std::string base = account ? account->encoded().baseAddress() : std::string();
  m_web->load(JMWebPayRequest::make(url, isGFWXH5, base));
}

void BXWebPayVC::cancelBtnClick() {
  if (!webViewCallBack) return;
  // The owner may pop and release this page from inside the callback.
  auto keep = shared_from_this();
  // The copy keeps the running callback alive if the owner replaces webViewCallBack from inside
  // it.
  auto callback = webViewCallBack;
  callback(*this);
}

} // namespace zelo
