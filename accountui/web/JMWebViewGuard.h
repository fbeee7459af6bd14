#pragma once
// The navigation rules every web view of the platform follows: it loads
// http and https pages only (and the empty page it shows for no address),
// and a link meant for a new window in the same view; a page's owner may
// take a navigation over first. Logs the start
// ("开始加载") and the failure ("加载失败") of each load. Thread: main.
#include "JMWebKitInclude.h"

#include <functional>
#include <string>

namespace zelo {

class JMWebViewGuard {
public:
  // Answers true when it handled the address itself (the view stays).
  using Intercept = std::function<bool(const std::string& uri)>;

  // The guard lives as long as the view.
  static void attach(WebKitWebView* view, Intercept intercept = nullptr);
  // A view starts clear, showing what lies below where its page draws
  // nothing (the game, through the screens' window); a page of its own
  // (an agreement, a detail panel) is drawn on white instead.
  static void setOpaque(WebKitWebView* view);
  // Loads the address, or the empty page when it is no web address.
  static void load(WebKitWebView* view, const std::string& uri);
  // Shows the spinner, turning, until the view's page has loaded or failed
  // (the page's screen keeps an opaque background under it meanwhile).
  static void spinWhileLoading(WebKitWebView* view, GtkWidget* spinner);
  // Registers the web view type, so layout files can name it.
  static void ensureType();
};

} // namespace zelo
