// WebKitGTK is loaded when the program first uses it, not at its start: the
// library and the libraries only it needs are a third of what the program
// would otherwise load and relocate before its first frame, and most games
// never open a page. The WebKitGTK functions this tree calls are defined
// here with their own names and signatures; each loads the library on its
// first call and forwards to the library's own function.
#include <webkit2/webkit2.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace zelo {
namespace {

void* webKit() {
  static void* const library = [] {
    void* opened = dlopen("libwebkit2gtk-4.1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!opened) {
      // As the dynamic loader would have ended a program linked to it.
      std::fprintf(stderr, "morix: cannot load WebKitGTK: %s\n", dlerror());
      std::_Exit(127);
    }
    return opened;
  }();
  return library;
}

template <typename Function> Function webKitFunction(const char* name) {
  // Looked up in the library and its own dependencies only, never in this
  // program, whose definitions of the same names are these forwarders.
  void* found = dlsym(webKit(), name);
  if (!found) {
    std::fprintf(stderr, "morix: WebKitGTK has no %s\n", name);
    std::_Exit(127);
  }
  return reinterpret_cast<Function>(found);
}

} // namespace
} // namespace zelo

// A definition whose signature differs from the header's declaration does not
// compile: two C functions cannot share a name.
#define MORIX_WEBKIT_FORWARD(result, name, params, args)                                      \
  result name params {                                                                       \
    static const auto real = zelo::webKitFunction<decltype(&name)>(#name);                   \
    return real args;                                                                        \
  }

extern "C" {

MORIX_WEBKIT_FORWARD(GType, webkit_web_view_get_type, (void), ())
MORIX_WEBKIT_FORWARD(GType, webkit_policy_decision_get_type, (void), ())
MORIX_WEBKIT_FORWARD(GType, webkit_navigation_policy_decision_get_type, (void), ())
MORIX_WEBKIT_FORWARD(GtkWidget*, webkit_web_view_new, (void), ())
MORIX_WEBKIT_FORWARD(GtkWidget*, webkit_web_view_new_with_user_content_manager,
                     (WebKitUserContentManager * manager), (manager))
MORIX_WEBKIT_FORWARD(WebKitSettings*, webkit_web_view_get_settings, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(WebKitUserContentManager*, webkit_web_view_get_user_content_manager,
                     (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(const gchar*, webkit_web_view_get_uri, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(gboolean, webkit_web_view_is_loading, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(gboolean, webkit_web_view_can_go_back, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_go_back, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_stop_loading, (WebKitWebView * view), (view))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_load_uri, (WebKitWebView * view, const gchar* uri),
                     (view, uri))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_load_html,
                     (WebKitWebView * view, const gchar* content, const gchar* base),
                     (view, content, base))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_load_request,
                     (WebKitWebView * view, WebKitURIRequest* request), (view, request))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_set_background_color,
                     (WebKitWebView * view, const GdkRGBA* rgba), (view, rgba))
MORIX_WEBKIT_FORWARD(void, webkit_web_view_evaluate_javascript,
                     (WebKitWebView * view, const char* script, gssize length, const char* world,
                      const char* source, GCancellable* cancellable, GAsyncReadyCallback callback,
                      gpointer data),
                     (view, script, length, world, source, cancellable, callback, data))
MORIX_WEBKIT_FORWARD(JSCValue*, webkit_web_view_evaluate_javascript_finish,
                     (WebKitWebView * view, GAsyncResult* result, GError** error),
                     (view, result, error))
MORIX_WEBKIT_FORWARD(JSCValue*, webkit_javascript_result_get_js_value,
                     (WebKitJavascriptResult * result), (result))
MORIX_WEBKIT_FORWARD(void, webkit_settings_set_enable_javascript,
                     (WebKitSettings * settings, gboolean enabled), (settings, enabled))
MORIX_WEBKIT_FORWARD(void, webkit_settings_set_javascript_can_open_windows_automatically,
                     (WebKitSettings * settings, gboolean enabled), (settings, enabled))
MORIX_WEBKIT_FORWARD(void, webkit_settings_set_enable_back_forward_navigation_gestures,
                     (WebKitSettings * settings, gboolean enabled), (settings, enabled))
MORIX_WEBKIT_FORWARD(WebKitUserContentManager*, webkit_user_content_manager_new, (void), ())
MORIX_WEBKIT_FORWARD(gboolean, webkit_user_content_manager_register_script_message_handler,
                     (WebKitUserContentManager * manager, const gchar* name), (manager, name))
MORIX_WEBKIT_FORWARD(void, webkit_policy_decision_use, (WebKitPolicyDecision * decision),
                     (decision))
MORIX_WEBKIT_FORWARD(void, webkit_policy_decision_ignore, (WebKitPolicyDecision * decision),
                     (decision))
MORIX_WEBKIT_FORWARD(WebKitNavigationAction*, webkit_navigation_policy_decision_get_navigation_action,
                     (WebKitNavigationPolicyDecision * decision), (decision))
MORIX_WEBKIT_FORWARD(WebKitURIRequest*, webkit_navigation_action_get_request,
                     (WebKitNavigationAction * action), (action))
MORIX_WEBKIT_FORWARD(gboolean, webkit_navigation_action_is_user_gesture,
                     (WebKitNavigationAction * action), (action))
MORIX_WEBKIT_FORWARD(WebKitURIRequest*, webkit_uri_request_new, (const gchar* uri), (uri))
MORIX_WEBKIT_FORWARD(const gchar*, webkit_uri_request_get_uri, (WebKitURIRequest * request),
                     (request))
MORIX_WEBKIT_FORWARD(SoupMessageHeaders*, webkit_uri_request_get_http_headers,
                     (WebKitURIRequest * request), (request))
// libsoup comes with WebKitGTK; the pay page sets a request header with it.
MORIX_WEBKIT_FORWARD(void, soup_message_headers_replace,
                     (SoupMessageHeaders * headers, const char* name, const char* value),
                     (headers, name, value))

} // extern "C"
