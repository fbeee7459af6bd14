/*
 * Steers the navigation, logging and background of WebKit views through signal handlers, keeping
 * no state but one heap-held callback per attached view. attach() must come before the first load,
 * because navigations made earlier are not checked. Later ones, including those load() starts,
 * pass through decidePolicy, which asks the owner first, then checks the address, then folds new
 * windows into the view.
 */
#include "JMWebViewGuard.h"

#include "JMLog.h"
#include "JMWebLinks.h"

namespace zelo {

namespace {

constexpr const char* kEmptyPage = "about:blank";

gboolean decidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer data) {
  // A response decision is no navigation decision, so the cast below would not fit it; FALSE
  // leaves it to WebKit's default.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string uri = raw ? raw : "";
  auto* intercept = static_cast<JMWebViewGuard::Intercept*>(data);
  // The owner is asked before the address check, so it can take addresses that the check would
  // refuse. An empty function, the default of attach(), is skipped, as calling it would throw.
  if (*intercept && (*intercept)(uri)) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (uri != kEmptyPage && !JMWebLinks::isWebAddress(uri)) {
    JM_LOG_WARN("JMWebViewGuard refused %s", uri.c_str());
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // The panels have no second window: the page opens in this one.
    webkit_policy_decision_ignore(decision);
    // This load comes back to decidePolicy as an ordinary navigation, so the owner is asked about
    // the same address again.
    webkit_web_view_load_uri(view, uri.c_str());
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  return TRUE;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED) JM_LOG_INFO("开始加载");
}

gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer) {
  JM_LOG_INFO("加载失败");
  return FALSE;
}

} // namespace

void JMWebViewGuard::attach(WebKitWebView* view, Intercept intercept) {
  // The heap copy belongs to the signal connection, whose destroy notify deletes it when the view
  // goes.
  auto* held = new Intercept(std::move(intercept));
  g_signal_connect_data(view, "decide-policy", G_CALLBACK(decidePolicy), held,
                        [](gpointer data, GClosure*) { delete static_cast<Intercept*>(data); }, GConnectFlags(0));
  g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), nullptr);
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

void JMWebViewGuard::setOpaque(WebKitWebView* view) {
  GdkRGBA white{1, 1, 1, 1};
  webkit_web_view_set_background_color(view, &white);
}

void JMWebViewGuard::load(WebKitWebView* view, const std::string& uri) {
  if (JMWebLinks::isWebAddress(uri)) {
    webkit_web_view_load_uri(view, uri.c_str());
  } else {
    JM_LOG_WARN("JMWebViewGuard::load no web address: %s", uri.c_str());
    webkit_web_view_load_uri(view, kEmptyPage);
  }
}

void JMWebViewGuard::spinWhileLoading(WebKitWebView* view, GtkWidget* spinner) {
  if (!view || !spinner) return;
  gtk_widget_set_no_show_all(spinner, FALSE);
  gtk_widget_show(spinner);
  gtk_spinner_start(GTK_SPINNER(spinner));
  // This connection ends with the spinner too, so a view that outlives it does not call back with
  // a dead pointer. It stays for later loads, which start the spinner anew.
  g_signal_connect_object(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, GtkWidget* shown) {
                            if (event == WEBKIT_LOAD_STARTED) {
                              gtk_widget_show(shown);
                              gtk_spinner_start(GTK_SPINNER(shown));
                            }
                            if (event == WEBKIT_LOAD_FINISHED) {
                              gtk_spinner_stop(GTK_SPINNER(shown));
                              gtk_widget_hide(shown);
                            }
                          }),
                          spinner, GConnectFlags(0));
  g_signal_connect_object(view, "load-failed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                                              GtkWidget* shown) {
                            gtk_spinner_stop(GTK_SPINNER(shown));
                            gtk_widget_hide(shown);
                            return FALSE;
                          }),
                          spinner, GConnectFlags(0));
}

// g_type_ensure calls webkit_web_view_get_type, whose forwarder loads WebKitGTK if nothing has
// yet.
void JMWebViewGuard::ensureType() { g_type_ensure(WEBKIT_TYPE_WEB_VIEW); }

} // namespace zelo
