/*
 * Shows the floating helper button through a replaceable callback, unless the session says it is
 * hidden.
 */
#include "BXSuHelperButton.h"

#include "QZVHelperBtn.h"

namespace zelo {

namespace {

std::function<void()>& shower() {
  static std::function<void()> show = QZVHelperBtn::show;
  return show;
}

} // namespace

void BXSuHelperButton::setShow(std::function<void()> show) {
  // An empty std::function would throw when called, so it is replaced by the default. A null
  // platform does not prevent showing.
  shower() = show ? std::move(show) : std::function<void()>(QZVHelperBtn::show);
}

void BXSuHelperButton::showUnlessHidden(JMAccountPlatform* platform) {
  if (platform && platform->session().isHideSuspend) return;
  shower()();
}

} // namespace zelo
