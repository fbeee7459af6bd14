/*
 * Holds one callback for the whole process and runs it unless the session's isHideSuspend is set;
 * a null platform does not suppress it.
 */
#include "BXSuHelperButton.h"

namespace zelo {

namespace {

std::function<void()>& shower() {
  static std::function<void()> show;
  return show;
}

} // namespace

void BXSuHelperButton::setShow(std::function<void()> show) { shower() = std::move(show); }

void BXSuHelperButton::showUnlessHidden(JMAccountPlatform* platform) {
  if (platform && platform->session().isHideSuspend) return;
  if (shower()) shower()();
}

} // namespace zelo
