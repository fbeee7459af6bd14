/*
 * Registers the pay screens by name and holds the replaceable hooks through which they reach the
 * rest of the program: the helper button, the opening of addresses and the poll's timer.
 */
#include "JMPayScreens.h"

#include "BXCouponsVC.h"
#include "BXNewPayVC.h"
#include "BXSuPtbVC.h"
#include "IUIClock.h"
#include "JMLog.h"

#include <gtk/gtk.h>

namespace zelo {

void JMPayScreens::registerScreens(BXScreenRegistry& registry) {
  registry.registerClass<BXNewPayVC>("BXNewPayVC", "BXNewPayVC");
  registry.registerClass<BXCouponsVC>("BXNewPayVC", "BXCouponsVC");
  registry.registerClass<BXSuPtbVC>("BXSuPtbVC", "BXSuPtbVC");
}

void registerPayScreens(BXScreenRegistry& registry) { JMPayScreens::registerScreens(registry); }

std::function<void(bool)>& JMPayScreens::helperButton() {
  // Created at the first call and returned by reference, so the program installs its hook by
  // assigning to the result.
  static std::function<void(bool)> hook;
  return hook;
}

std::function<void(const std::string&)>& JMPayScreens::addressOpener() {
  static std::function<void(const std::string&)> opener = [](const std::string& url) {
    GError* error = nullptr;
    // GTK reports a failure through error, which is logged and freed here; the caller is not told.
    if (!gtk_show_uri_on_window(nullptr, url.c_str(), GDK_CURRENT_TIME, &error)) {
      JM_LOG_WARN("JMPayScreens::openAddress %s: %s", url.c_str(), error ? error->message : "");
      if (error) g_error_free(error);
    }
  };
  return opener;
}

void JMPayScreens::openAddress(const std::string& url) {
  // An opener set to an empty function turns opening off; calling it would throw.
  if (url.empty() || !addressOpener()) return;
  addressOpener()(url);
}

JMPayStatusPoll::Repeat JMPayScreens::repeatOnClock() {
  return [](unsigned intervalMs, std::function<void()> tick) {
    IUIClock* clock = &IUIClock::current();
    // The clock counts in seconds: an interval of 1500 ms becomes 1.5. The function returned below
    // is what stops the timer.
    IUIClock::TimerId id = clock->schedule(0, intervalMs / 1000.0, std::move(tick));
    // A clock replaced since (a test's) took its timers with it.
    return std::function<void()>([clock, id] {
      if (&IUIClock::current() == clock) clock->cancel(id);
    });
  };
}

} // namespace zelo
