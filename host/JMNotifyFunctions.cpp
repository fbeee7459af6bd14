/*
 * Puts one gate before the notification manager: each call first asks the running facade's
 * configuration, and with notifications off nothing reaches the manager. Texts pass through textOf
 * on the way.
 */
#include "JMNotifyFunctions.h"

#include "ZeloNotifyManager.h"
#include "morixRuntime.h"

namespace zelo {

namespace {

// Asked anew at each call; without a facade notifications count as off.
bool notificationsOn() {
  morixRuntime* facade = morixRuntime::GetIOSMorixRuntime();
  return facade && facade->config().m_bNotification;
}

// A std::string must not be built from a null pointer, so null becomes the empty text.
std::string textOf(const char* text) { return text ? text : ""; }

} // namespace

bool iosSetRepeatNotify(int id, int64_t startTime, int type, const char* tickerText,
                        const char* titleText, const char* desc) {
  // False here means notifications are off; otherwise the answer is the manager's own.
  if (!notificationsOn()) return false;
  return ZeloNotifyManager::GetInstance().setRepeatNotify(id, startTime, type, textOf(tickerText),
                                                   textOf(titleText), textOf(desc));
}

bool iosSetOnceNotify(int id, int64_t startTime, const char* tickerText, const char* titleText,
                      const char* desc) {
  if (!notificationsOn()) return false;
  return ZeloNotifyManager::GetInstance().setOnceNotify(id, startTime, textOf(tickerText),
                                                 textOf(titleText), textOf(desc));
}

void iosDeleteOnceNotify(int id) {
  if (notificationsOn()) ZeloNotifyManager::GetInstance().deleteOnceNotify(id);
}

void iosDeleteAllNotify() {
  if (notificationsOn()) ZeloNotifyManager::GetInstance().deleteAllNotify();
}

} // namespace zelo
