/*
 * Builds two addresses from the session and tries them in turn through one replaceable opener. The
 * download page is tried only when the opener reports failure for the box address.
 */
#include "BXQuickLoginView.h"

#include <gtk/gtk.h>

namespace zelo {

BXQuickLoginView::BXQuickLoginView() : BXLoginPanel("BXQuickLoginView", {0, 0, 300, 270}) {
  primaryButton("quickBtn", [this] { doBtnClick(); });
}

std::function<bool(const std::string&)>& BXQuickLoginView::opener() {
  static std::function<bool(const std::string&)> open = [](const std::string& url) {
    return gtk_show_uri_on_window(nullptr, url.c_str(), GDK_CURRENT_TIME, nullptr) != FALSE;
  };
  return open;
}

std::string BXQuickLoginView::boxAddress() {
  JMAccountPlatform* platform = account();
  // With game ID "12" the part after the scheme is "quickLogin&12"; without a platform or an ID it
  // ends at the "&".
  return std::string(kBoxScheme) + "quickLogin&" + (platform ? platform->session().gameID().value_or("") : "");
}

std::string BXQuickLoginView::downloadAddress() {
  JMAccountPlatform* platform = account();
  if (!platform) return {};
  auto plist = platform->session().getBXPlist();
  // The empty iterator only gives the conditional a matching type; the next line tests plist
  // first, so it is never compared.
  auto host = plist ? plist->find("BEXORA_BOX_HOST") : decltype(plist->end()){};
  if (!plist || host == plist->end() || host->second.empty()) return {};
  // The host is joined as it stands, so the setting has to end with a slash.
  return host->second + "cdcloud/welcome/box?ag=" + platform->session().chanelid().value_or("");
}

void BXQuickLoginView::doBtnClick() {
  if (opener()(boxAddress())) return;
  std::string page = downloadAddress();
  if (!page.empty()) opener()(page);
}

} // namespace zelo
