#pragma once
// The web view of the web pay page with its busy indicator: loads one
// request, logs the start of a load, stops the indicator when a load
// finishes and leaves it turning when a load fails (the player leaves with
// the back button). Every navigation is allowed. A request with a time-out
// is stopped when it has not finished by then. Thread: main.
#include "JMWebPayRequest.h"

#include <cstdint>
#include <functional>

typedef struct _GtkWidget GtkWidget;

namespace zelo {

class JMWebPayView {
public:
  JMWebPayView();
  ~JMWebPayView();
  JMWebPayView(const JMWebPayView&) = delete;
  JMWebPayView& operator=(const JMWebPayView&) = delete;

  // The overlay holding the web view and the indicator; it belongs to this
  // object until added to a container.
  GtkWidget* widget() const { return m_overlay; }
  GtkWidget* webView() const { return m_webView; }
  bool busy() const;

  void load(const JMWebPayRequest& request);

  // Test hook: runs after each finished or failed load.
  std::function<void(bool finished)> onLoadEnded;

private:
  static void loadChanged(void* webView, int event, JMWebPayView* self);
  static int loadFailed(void* webView, int event, const char* uri, void* error, JMWebPayView* self);
  void timedOut();
  void cancelTimeout();

  GtkWidget* m_overlay = nullptr;
  GtkWidget* m_webView = nullptr;
  GtkWidget* m_spinner = nullptr;
  // The load time-out on the screens' clock; 0 when none runs.
  uint64_t m_timeout = 0;
  bool m_failed = false;
};

} // namespace zelo
