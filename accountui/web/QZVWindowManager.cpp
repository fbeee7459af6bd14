/*
 * Turns the host's top window reference into a pointer, null while unattached.
 */
#include "QZVWindowManager.h"

#include "BXScreenHost.h"

namespace zelo {

UIWindow* QZVWindowManager::topWindow() {
  BXScreenHost& host = BXScreenHost::shared();
  return host.attached() ? &host.topWindow() : nullptr;
}

} // namespace zelo
