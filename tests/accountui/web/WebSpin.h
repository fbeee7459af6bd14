#pragma once
// Runs the GTK main loop (and the account platform's main queue) until a
// condition holds, for web views that load pages from the loopback server.
#include "AccountHarness.h"

#include <gtk/gtk.h>
#include "JMWebKitInclude.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace zelo::test {

inline bool spinUntil(const std::function<bool()>& done, AccountHarness* harness = nullptr, int milliseconds = 15000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    bool busy = g_main_context_iteration(nullptr, FALSE);
    if (harness) busy = harness->mainQueue().runPending() > 0 || busy;
    if (!busy) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline void spinFor(int milliseconds) {
  spinUntil([] { return false; }, nullptr, milliseconds);
}

// The page's address once its load finished.
inline bool waitForPage(WebKitWebView* view, const std::string& uri) {
  return spinUntil([&] {
    const char* now = webkit_web_view_get_uri(view);
    return !webkit_web_view_is_loading(view) && now && uri == now;
  });
}

// The page's body text, through the page's own script.
inline std::string bodyText(WebKitWebView* view) {
  std::string text;
  bool done = false;
  struct Result {
    std::string* text;
    bool* done;
  } result{&text, &done};
  webkit_web_view_evaluate_javascript(
      view, "document.body ? document.body.innerText : ''", -1, nullptr, nullptr, nullptr,
      +[](GObject* object, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), async, nullptr);
        if (value) {
          char* s = jsc_value_to_string(value);
          *out->text = s ? s : "";
          g_free(s);
          g_object_unref(value);
        }
        *out->done = true;
      },
      &result);
  spinUntil([&] { return done; });
  return text;
}

} // namespace zelo::test
