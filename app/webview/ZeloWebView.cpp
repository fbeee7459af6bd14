/*
 * Shows a web page over the game inside a GTK overlay and carries text both ways between the
 * page's script and the game. The widgets are built by the first showWebView and reused
 * afterwards; until then the other calls find null pointers and do nothing. An address is checked
 * twice: in loadUrl before WebKit gets it, and in decidePolicy for the navigations WebKit itself
 * reports, such as a clicked link. A call into the page finishes later in onPageAnswer, which may
 * run after the view is gone and so works only from its own PageCall.
 */
#include "ZeloWebView.h"

#include "JMLog.h"
#include "JMScriptText.h"

#include <webkit2/webkit2.h>

#include <sys/stat.h>

#include <cstring>

namespace zelo {

namespace {

// The cast cuts toward zero: 101 pixels at ratio 2 give 50 points. The ratio must not be 0, which
// the constructor sees to.
int toPoints(int pixels, float ratio) { return static_cast<int>(static_cast<float>(pixels) / ratio); }

bool hasScheme(const std::string& url, const char* scheme) {
  size_t n = strlen(scheme);
  return url.size() > n && g_ascii_strncasecmp(url.c_str(), scheme, n) == 0;
}

// The blank page that ends a closed page, and an empty frame of a page.
bool blankPage(const std::string& url) { return url == "about:blank" || url == "about:srcdoc"; }

// What one pending script call needs, copied out of the view so that the answer never reads a
// ZeloWebView that may be destroyed. The weak pointer expires together with the view's m_alive.
struct PageCall {
  std::weak_ptr<int> alive;
  std::function<void(const std::string&)> toGame;
  std::string callback;
};

// Takes ownership of the PageCall, so it is freed on every path. A script error, undefined or null
// leaves the answer empty, and the callback still runs with that empty text; the game is not left
// waiting.
void onPageAnswer(GObject* view, GAsyncResult* result, void* data) {
  std::unique_ptr<PageCall> call(static_cast<PageCall*>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  std::string answer;
  if (error) {
    JM_LOG_ERROR("ZeloWebView::callWebviewJS %s", error->message);
    g_error_free(error);
  } else if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
    char* text = jsc_value_to_string(value);
    answer = text ? text : "";
    g_free(text);
  }
  if (value) g_object_unref(value);
  if (!call->callback.empty() && call->alive.lock())
    call->toGame(call->callback + "(" + scriptStringLiteral(answer) + ");");
}

} // namespace

// Makes no widget; it only keeps the settings. A ratio of 0 or less becomes 1 because toPoints
// divides by it.
ZeloWebView::ZeloWebView(GtkOverlay* parent, float ratio, int screenWidth, int screenHeight,
                         std::string bundleDir, std::function<void(const std::string&)> toGame,
                         std::function<void(const std::string&)> fromPage)
    : m_parent(parent), m_ratio(ratio > 0 ? ratio : 1.0f), m_screenWidth(screenWidth),
      m_screenHeight(screenHeight), m_bundleDir(std::move(bundleDir)),
      m_toGame(std::move(toGame)), m_fromPage(std::move(fromPage)), m_nWidth(screenWidth),
      m_nHeight(screenHeight) {}

ZeloWebView::~ZeloWebView() {
  if (!m_frame) return;
  // Both objects carry handlers holding this pointer, so they are disconnected before the frame is
  // destroyed; a late signal would otherwise reach a dead object.
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_pWebView), this);
  g_signal_handlers_disconnect_by_data(m_pWebView, this);
  gtk_widget_destroy(m_frame);
}

bool ZeloWebView::allowedUrl(const std::string& url) {
  return hasScheme(url, "http://") || hasScheme(url, "https://");
}

// Script on, no windows without the player, no bounce (WebKitGTK has none).
void ZeloWebView::create() {
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(scripts, "morix");
  // The detail after "::" must equal the name registered above, or no message arrives.
  g_signal_connect(scripts, "script-message-received::morix", G_CALLBACK(onMessage), this);
  m_pWebView = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(scripts));
  // The view holds its own reference to the manager, so the one from the constructor is dropped
  // here.
  g_object_unref(scripts);
  WebKitSettings* settings = webkit_web_view_get_settings(m_pWebView);
  webkit_settings_set_enable_javascript(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, TRUE);
  g_signal_connect(m_pWebView, "decide-policy", G_CALLBACK(decidePolicy), this);
  gtk_widget_set_name(GTK_WIDGET(m_pWebView), "ZeloWebViewPage");

  std::string image = m_bundleDir + "/libmorixRuntime.bundle/close.png";
  struct stat info{};
  // Without the image file the button falls back to a text sign.
  m_pCloseButton = stat(image.c_str(), &info) == 0 ? gtk_button_new() : gtk_button_new_with_label("\u2715");
  if (stat(image.c_str(), &info) == 0)
    gtk_button_set_image(GTK_BUTTON(m_pCloseButton), gtk_image_new_from_file(image.c_str()));
  gtk_widget_set_name(m_pCloseButton, "ZeloWebViewClose");
  gtk_widget_set_halign(m_pCloseButton, GTK_ALIGN_START);
  gtk_widget_set_valign(m_pCloseButton, GTK_ALIGN_START);
  gtk_widget_set_margin_start(m_pCloseButton, 5);
  gtk_widget_set_margin_top(m_pCloseButton, 5);
  gtk_widget_set_size_request(m_pCloseButton, 32, 32);
  g_signal_connect(m_pCloseButton, "clicked", G_CALLBACK(handleCloseButton), this);

  m_frame = gtk_overlay_new();
  gtk_widget_set_name(m_frame, "ZeloWebView");
  gtk_container_add(GTK_CONTAINER(m_frame), GTK_WIDGET(m_pWebView));
  gtk_overlay_add_overlay(GTK_OVERLAY(m_frame), m_pCloseButton);
  // Start alignment makes the margins act as x and y; composing relies on this, as fill would
  // stretch the frame over the parent.
  gtk_widget_set_halign(m_frame, GTK_ALIGN_START);
  gtk_widget_set_valign(m_frame, GTK_ALIGN_START);
  gtk_overlay_add_overlay(m_parent, m_frame);
  gtk_widget_show_all(m_frame);
  // show_all has marked the children visible, so from here showing or hiding the frame alone is
  // enough.
  gtk_widget_hide(m_frame);
  composing(m_nX, m_nY, m_nWidth, m_nHeight);
}

void ZeloWebView::showWebView(const std::string& url, int posx, int posy, int width, int height,
                              bool showCloseButton) {
  bool first = !m_frame;
  if (first) create();
  // Must follow create, whose show_all would turn the button on again.
  gtk_widget_set_visible(m_pCloseButton, showCloseButton);
  // Zero is tested after the conversion, so 1 pixel at ratio 2 also becomes 0 and takes the
  // screen's width.
  int w = toPoints(width, m_ratio);
  if (w == 0) w = m_screenWidth;
  int h = toPoints(height, m_ratio);
  if (h == 0) h = m_screenHeight;
  int x = toPoints(posx, m_ratio);
  int y = toPoints(posy, m_ratio);
  if (first || w != m_nWidth || h != m_nHeight || x != m_nX || y != m_nY) {
    m_nX = x;
    m_nY = y;
    m_nWidth = w;
    m_nHeight = h;
    composing(x, y, w, h);
  }
  gtk_widget_show(m_frame);
  loadUrl(url);
}

// Clamps only what GTK receives: an x of -5 becomes margin 0, while x() still returns the -5 that
// showWebView stored.
void ZeloWebView::composing(int x, int y, int width, int height) {
  if (!m_frame) return;
  gtk_widget_set_margin_start(m_frame, x > 0 ? x : 0);
  gtk_widget_set_margin_top(m_frame, y > 0 ? y : 0);
  gtk_widget_set_size_request(m_frame, width > 0 ? width : 1, height > 0 ? height : 1);
}

void ZeloWebView::loadUrl(const std::string& url) {
  if (!m_pWebView) return;
  if (!allowedUrl(url)) {
    JM_LOG_ERROR("ZeloWebView::loadUrl refused [%s]: only http and https pages open", url.c_str());
    return;
  }
  webkit_web_view_load_uri(m_pWebView, url.c_str());
}

// Replaces the page as well as hiding it, so its script does not run on unseen. The widgets stay
// for the next showWebView.
void ZeloWebView::closeWebView() {
  if (!m_frame) return;
  gtk_widget_hide(m_frame);
  webkit_web_view_load_html(m_pWebView, "", nullptr);
}

void ZeloWebView::handleCloseButton(GtkButton*, ZeloWebView* self) { self->closeWebView(); }

// Unlike closeWebView this leaves the page loaded, so it can be shown again where it was.
void ZeloWebView::setShown(bool shown) {
  if (m_frame) gtk_widget_set_visible(m_frame, shown);
}

std::string ZeloWebView::uri() const {
  const char* uri = m_pWebView ? webkit_web_view_get_uri(m_pWebView) : nullptr;
  return uri ? uri : "";
}

bool ZeloWebView::isShown() const { return m_frame && gtk_widget_get_visible(m_frame); }

// The parameter reaches the page as one string literal, whatever quotes
// the JSON holds; the answer comes back to the game the same way.
void ZeloWebView::callWebviewJS(const std::string& function, const std::string& jsonParam,
                                const std::string& callback) {
  if (!m_pWebView) return;
  std::string script = function + "(" + scriptStringLiteral(jsonParam) + ")";
  // Ownership passes through WebKit's user data to onPageAnswer, which deletes it.
  auto* call = new PageCall{m_alive, m_toGame, callback};
  webkit_web_view_evaluate_javascript(m_pWebView, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      onPageAnswer, call);
}

// Returning TRUE tells WebKit the decision was made here, so each such path first calls use or
// ignore. Other kinds, such as responses, return FALSE and get WebKit's default handling.
gboolean ZeloWebView::decidePolicy(WebKitWebView* view, void* decision, int type, ZeloWebView*) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* policy = WEBKIT_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string url = uri ? uri : "";
  bool allowed = allowedUrl(url) || blankPage(url);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && allowed) {
    webkit_policy_decision_use(policy);
    return TRUE;
  }
  // Reached by refused navigations and by every new window request, even for an allowed address;
  // the latter may then load in this view.
  webkit_policy_decision_ignore(policy);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION && allowedUrl(url) &&
      webkit_navigation_action_is_user_gesture(action)) {
    webkit_web_view_load_uri(view, url.c_str());
    return TRUE;
  }
  JM_LOG_ERROR("ZeloWebView refused [%s]%s", url.c_str(),
               type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? " in a new window" : "");
  return TRUE;
}

void ZeloWebView::onMessage(void*, void* result, ZeloWebView* self) {
  JSCValue* value = webkit_javascript_result_get_js_value(static_cast<WebKitJavascriptResult*>(result));
  // A string passes unchanged, without added quotes; another value becomes JSON, so an object {a:
  // 1} arrives as {"a":1}. A value with no JSON form gives null and ends as empty text.
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
  std::string message = text ? text : "";
  g_free(text);
  if (self->m_fromPage) self->m_fromPage(message);
}

} // namespace zelo
