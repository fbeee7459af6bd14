#pragma once
// Opens a page of the welfare, guides or comment screens in the in-SDK web
// page, pushed on a navigation controller. An address that came in a server
// reply opens only when it is an https address of a configured host (the
// rule of the platform's links); a refused one is said in a toast.
// Thread: main.
#include <functional>
#include <memory>
#include <string>

namespace zelo {

class UINavigationController;
class UIViewController;

class BXCommunityWeb {
public:
  // false when nothing was pushed (no navigation controller, no web page
  // screen, or an address refused).
  static bool open(UINavigationController* navigation, const std::string& name, const std::string& url,
                   bool fromReply);

  // Makes the in-SDK web page (title, address, pushed over its opener);
  // tests put their own in its place.
  using PageMaker = std::function<std::shared_ptr<UIViewController>(const std::string& name, const std::string& url)>;
  static PageMaker& pageMaker();

  // The toasts of a refused address: none at all, or one that may not open.
  static const char* const kNoPage;
  static const char* const kRefused;
};

} // namespace zelo
