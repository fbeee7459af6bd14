/*
 * Answers view calls without drawing: alerts report their dismissal immediately, and the rest
 * funnel into notShown, which remembers the names it has logged.
 */
#include "JMHeadlessViews.h"

#include "JMLog.h"

namespace zelo {

// The alert queue has written the text to standard error already.
void JMHeadlessViews::showAlert(const std::string&, std::function<void()> dismissed) {
  // The callback runs before showAlert returns, so a caller must expect to be re-entered.
  if (dismissed) dismissed();
}

void JMHeadlessViews::notShown(const std::string& view) {
  // insert tells whether the name is new; the launch setters share one name and so one log line.
  if (m_logged.insert(view).second) JM_LOG_INFO("headless: no %s is shown", view.c_str());
}

void JMHeadlessViews::showToast(const std::string&) { notShown("toast"); }
void JMHeadlessViews::setLaunchTips(const std::vector<std::string>&) { notShown("launch overlay"); }
void JMHeadlessViews::setLaunchPercent(int64_t) { notShown("launch overlay"); }
void JMHeadlessViews::setLaunchFontColor(const std::string&) { notShown("launch overlay"); }
void JMHeadlessViews::setLaunchBackgroundColor(const std::string&) { notShown("launch overlay"); }
void JMHeadlessViews::showLaunchText(bool) { notShown("launch overlay"); }
void JMHeadlessViews::hideLaunch() { notShown("launch overlay"); }

} // namespace zelo
