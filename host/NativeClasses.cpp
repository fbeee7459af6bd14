#include "NativeClasses.h"

#include "IAPManager.h"
#include "JMLog.h"

#include <atomic>
#include <cstdlib>
#include <memory>

namespace zelo {

namespace {

using Json = Reflection::Json;
using Views = std::function<INativeViews&()>;

// A number, or the leading integer of a numeric text; anything else is 0.
int64_t integerOf(const Json& value) {
  if (value.is_number()) return static_cast<int64_t>(value.get<double>());
  if (value.is_string()) return std::strtoll(value.get_ref<const std::string&>().c_str(), nullptr, 10);
  return 0;
}

// Texts pass as they are; other values are refused with a log line.
bool textOf(const Json& value, const char* method, std::string& text) {
  if (value.is_string()) {
    text = value.get<std::string>();
    return true;
  }
  JM_LOG_ERROR("reflection error: %s takes a text", method);
  return false;
}

Reflection::ClassMethod onMain(MainThreadBridge& bridge, Views views,
                               std::function<void(INativeViews&, const Json&)> work) {
  return [&bridge, views, work](const Json& args) -> Reflection::Result {
    bridge.post([views, work, args] { work(views(), args); });
    return std::nullopt;
  };
}

Reflection::ClassMethod withText(MainThreadBridge& bridge, Views views, const char* method,
                                 void (INativeViews::*apply)(const std::string&)) {
  return [&bridge, views, method, apply](const Json& args) -> Reflection::Result {
    std::string text;
    if (!textOf(args[0], method, text)) return std::nullopt;
    bridge.post([views, apply, text] { (views().*apply)(text); });
    return std::nullopt;
  };
}

} // namespace

void registerNativeClasses(Reflection& reflection, MainThreadBridge& bridge, Views views) {
  reflection.addClassMethod("ZeloToast", "showWithText:",
                            withText(bridge, views, "showWithText:", &INativeViews::showToast));
  // Set on the script thread by the game's first overlay call, read there by
  // the page's: calls of one thread are in order, so the page's hide never
  // overtakes an overlay the game started to drive.
  auto gameDrivesOverlay = std::make_shared<std::atomic<bool>>(false);
  auto overlay = [&reflection, gameDrivesOverlay](const char* method, Reflection::ClassMethod work) {
    reflection.addClassMethod("JSBridge", method, [gameDrivesOverlay, work](const Json& args) {
      *gameDrivesOverlay = true;
      return work(args);
    });
  };
  overlay("setFontColor:",
          withText(bridge, views, "setFontColor:", &INativeViews::setLaunchFontColor));
  overlay("bgColor:",
          withText(bridge, views, "bgColor:", &INativeViews::setLaunchBackgroundColor));
  overlay("hideSplash", onMain(bridge, views, [](INativeViews& v, const Json&) { v.hideLaunch(); }));
  overlay("loading:", onMain(bridge, views, [](INativeViews& v, const Json& args) {
            v.setLaunchPercent(integerOf(args[0]));
          }));
  overlay("showTextInfo:", onMain(bridge, views, [](INativeViews& v, const Json& args) {
            v.showLaunchText(integerOf(args[0]) > 0);
          }));
  overlay("setTips:", onMain(bridge, views, [](INativeViews& v, const Json& args) {
            std::vector<std::string> tips;
            if (args[0].is_array())
              for (const Json& tip : args[0])
                if (tip.is_string()) tips.push_back(tip.get<std::string>());
            v.setLaunchTips(tips);
          }));
  // The browser layer's word that the page has loaded and shown its first
  // frame: a game written for browsers knows nothing of the overlay, so it
  // goes now; a game that drives it keeps it until it hides it.
  auto pageShown = [&bridge, views, gameDrivesOverlay](const Json&) -> Reflection::Result {
    if (*gameDrivesOverlay) return std::nullopt;
    JM_LOG_INFO("MorixPage::shown the game does not drive the launch overlay: it is hidden");
    bridge.post([views] { views().hideLaunch(); });
    return std::nullopt;
  };
  reflection.addClassMethod("MorixPage", "shown", pageShown);
  reflection.addClassMethod("MorixPage", "title:",
                            withText(bridge, views, "title:", &INativeViews::setWindowTitle));
  reflection.addClassMethod("MorixPage", "cursor:",
                            withText(bridge, views, "cursor:", &INativeViews::setCursor));
  reflection.addClassMethod("MorixPage", "fullscreen:",
                            onMain(bridge, views, [](INativeViews& v, const Json& args) {
                              v.setFullscreen(args[0].is_boolean() && args[0].get<bool>());
                            }));
  // The guard is taken here, on the script thread, so a call made while a
  // purchase is under way is refused however fast the script calls.
  reflection.addClassMethod("IAPManager", "CZ:", [&bridge](const Json& args) -> Reflection::Result {
    std::optional<std::string> order;
    if (args[0].is_string()) order = args[0].get<std::string>();
    IAPManager* manager = IAPManager::getInstance();
    bool accepted = manager && manager->claimPurchase();
    bridge.post([order, accepted] {
      IAPManager* manager = IAPManager::getInstance();
      if (!manager) return;
      if (accepted) manager->CZ(order);
      else manager->refuse(order, "another payments is processing!");
    });
    return std::nullopt;
  });
  reflection.setUnusableCallHandler("IAPManager", [&bridge](const std::string& method, const char* why) {
    std::string reason = "call of " + method.substr(0, 64) + " refused: " + why;
    bridge.post([reason] {
      if (IAPManager* manager = IAPManager::getInstance()) manager->refuse(std::nullopt, reason.c_str());
    });
  });
}

} // namespace zelo
