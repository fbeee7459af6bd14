/*
 * Builds web page screens through one shared maker that can be swapped, and derives the chat
 * page's address from a bundle setting.
 */
#include "BXSuWebPageOpener.h"

#include "BXScreenRegistry.h"
#include "BXSuWebVC.h"

namespace zelo {

namespace {

std::shared_ptr<UIViewController> storyboardPage(const BXSuWebPageOpener::Page& page) {
  auto web = BXScreenRegistry::shared().instantiateAs<BXSuWebVC>("BXSuTabBarVC", "BXSuWebVC");
  if (!web) return nullptr;
  web->name = page.name;
  web->url = page.url;
  web->isShowSuperVc = page.isShowSuperVc;
  web->isShowMore = page.isShowMore;
  return web;
}

BXSuWebPageOpener::Maker& maker() {
  static BXSuWebPageOpener::Maker current = storyboardPage;
  return current;
}

} // namespace

// An empty function is replaced by the storyboard maker, because make() calls the stored one
// without a check and calling an empty std::function throws.
void BXSuWebPageOpener::setMaker(Maker next) { maker() = next ? std::move(next) : Maker(storyboardPage); }

std::shared_ptr<UIViewController> BXSuWebPageOpener::make(const Page& page) { return maker()(page); }

std::string BXSuWebPageOpener::chatPage(ShareVale& session) {
  auto plist = session.getBXPlist();
  if (!plist) return std::string();
  auto found = plist->find("BEXORA_CHAT_URL");
  if (found == plist->end() || found->second.empty()) return std::string();
  const std::string& base = found->second;
  // A base such as "p?id=7" becomes "p?id=7&lang=zh_CN", while plain "p" becomes "p?lang=zh_CN".
  return base + (base.find('?') == std::string::npos ? "?" : "&") + "lang=zh_CN";
}

} // namespace zelo
