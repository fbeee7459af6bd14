/*
 * Shows one page in a web view taken from the screen's outlets, with bar buttons and a spinner
 * around it. Loading the view runs _initUI, which installs the navigation rule, prepares the
 * spinner and only then starts the load; layout later places page and spinner below the navigation
 * bar. Addresses that leave the program go through JMWebLinks with the current account's session,
 * which is looked up at each use because there may be no account.
 */
#include "BXSuWebVC.h"

#include "BXScreenHost.h"
#include "BXScreenMetrics.h"
#include "JMAccountPlatform.h"
#include "JMLog.h"
#include "JMWebLinks.h"
#include "JMWebViewGuard.h"
#include "QZVHelperBtn.h"
#include "UINavigationController.h"

#include <algorithm>

namespace zelo {

namespace {

constexpr CGRect kBarButton{0, 0, 25, 25};

ShareVale* session() {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  return account ? &account->session() : nullptr;
}

bool openOutside(const std::string& uri) {
  ShareVale* current = session();
  return current && JMWebLinks::openOutside(uri, *current);
}

} // namespace

BXSuWebVC::BXSuWebVC() : BXBaseVC("BXSuWebVC") { JMWebViewGuard::ensureType(); }

void BXSuWebVC::viewDidLoad() {
  BXBaseVC::viewDidLoad();
  _initUI();
}

// The navigation bar lies over the top of the view: the page starts below it.
void BXSuWebVC::viewDidLayoutSubviews() {
  UIView web = outlet("webView");
  if (!web) return;
  UINavigationController* navigation = navigationController();
  double top = navigation && !navigation->isNavigationBarHidden() ? BXScreenMetrics::kNavigationAreaHeight : 0;
  CGRect bounds = view().bounds();
  // Clamped at zero, so a view shorter than the bar gives an empty page area, not a negative
  // height.
  web.setFrame({0, top, bounds.width, std::max(bounds.height - top, 0.0)});
  // Centres the 40 x 40 holder in the area under the bar: top 60 and height 660 put its centre at
  // 360 and its y at 340.
  if (m_spinner) UIView(m_spinner).setFrame({bounds.width / 2 - 20, (top + bounds.height) / 2 - 20, 40, 40});
}

WebKitWebView* BXSuWebVC::webView() {
  UIView web = outlet("webView");
  return web ? WEBKIT_WEB_VIEW(web.widget()) : nullptr;
}

UIButton BXSuWebVC::backBtn() { return barButton(m_backBtn, "backBtn", "BX_nav_back", &BXSuWebVC::goBack); }

UIButton BXSuWebVC::moreBtn() { return barButton(m_moreBtn, "moreBtn", "bx_tab_webMore", &BXSuWebVC::goToSafari); }

// A 25 x 25 button with an image of the SDK bundle, made on first use.
UIButton BXSuWebVC::barButton(UIButton& slot, const char* id, const char* image, void (BXSuWebVC::*action)()) {
  if (slot) return slot;
  slot = UIButton::create(kBarButton);
  gtk_widget_set_name(slot.widget(), id);
  slot.setImage(UIImage::sdkImageNamed(image));
  // The screen owns the button and the button owns this closure; a strong pointer would keep both
  // alive.
  auto weak = weakSelf(this);
  slot.addTarget([weak, action] {
    if (auto self = weak.lock()) ((*self).*action)();
  });
  return slot;
}

void BXSuWebVC::_initUI() {
  navigationItem().setLeftBarButtonItem({backBtn()});
  setTitle(name);
  navigationItem().setTitle(name);
  WebKitWebView* web = webView();
  if (web) {
    auto weak = weakSelf(this);
    // The handler answers the reverse of shouldStartLoad: true for an address dealt with here,
    // false once the screen is gone.
    JMWebViewGuard::attach(web, [weak](const std::string& uri) {
      auto self = weak.lock();
      return self && !self->shouldStartLoad(uri);
    });
    // A page without a background of its own would be text over the game;
    // until the page's process draws, the screen's own white and a spinner
    // show where it will be.
    JMWebViewGuard::setOpaque(web);
    view().setBackgroundColor(UIColor::whiteColor());
    GtkWidget* holder = gtk_event_box_new(); // a window of its own: above the page's
    gtk_widget_set_app_paintable(holder, TRUE);
    gtk_widget_set_name(holder, "webSpinner");
    GtkWidget* spinner = gtk_spinner_new();
    gtk_container_add(GTK_CONTAINER(holder), spinner);
    UIView(holder).setFrame({view().width() / 2 - 20, view().height() / 2 - 20, 40, 40});
    view().addSubview(UIView(holder));
    m_spinner = holder;
    JMWebViewGuard::spinWhileLoading(web, spinner);
    // The holder follows the spinner's visibility; otherwise its window would stay over the page
    // after loading.
    g_signal_connect_object(spinner, "hide", G_CALLBACK(gtk_widget_hide), holder, G_CONNECT_SWAPPED);
    g_signal_connect_object(spinner, "show", G_CALLBACK(gtk_widget_show), holder, G_CONNECT_SWAPPED);
    JMWebViewGuard::load(web, url);
  }
  if (isShowMore) navigationItem().setRightBarButtonItem({moreBtn()});
}

void BXSuWebVC::goBack() {
  WebKitWebView* web = webView();
  if (web && webkit_web_view_can_go_back(web)) {
    webkit_web_view_go_back(web);
    return;
  }
  UINavigationController* navigation = navigationController();
  if (!navigation) return;
  if (isShowSuperVc) {
    navigation->popViewControllerAnimated(true);
    return;
  }
  // The completion captures nothing of the screen and looks the session up again. With no account
  // the helper button is shown as well.
  navigation->dismissViewControllerAnimated(true, [] {
    ShareVale* current = session();
    if (!current || !current->isHideSuspend) QZVHelperBtn::show();
  });
}

void BXSuWebVC::goToSafari() { openOutside(url); }

bool BXSuWebVC::shouldStartLoad(const std::string& uri) {
  JM_LOG_INFO("url str = %s", uri.c_str());
  if (!JMWebLinks::isBoxLink(uri)) return true;
  ShareVale* current = session();
  // The page stays put even when there is no account or the outside address is refused.
  if (current) openOutside(current->iosWapBoxUrl.value_or(""));
  return false;
}

} // namespace zelo
