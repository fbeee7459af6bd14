#pragma once
// The script object "morixNotify": schedules and cancels local
// notifications by an id the script chooses. Each member logs the call and
// hands it to its platform function, which acts only when "config.ini"
// enables notifications. One instance exists, made at the first set-up
// after the last one was collected. Thread: script (thread mode 2) or main.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>

namespace zelo {

class JSNotify : public JsObjBase, public JSObjNode {
public:
  ~JSNotify() override;
  static JSNotify* getInstance();
  // Makes the environment set-up register "morixNotify".
  static void install();
  static void defineJSObject();

  // False when the notification is not scheduled: notifications are off,
  // or the schedule cannot be kept (a full or failing disk).
  bool setRepeatNotify(int32_t id, int32_t startTime, int32_t type, const char* tickerText,
                       const char* titleText, const char* desc);
  bool setOnceNotify(int32_t id, int32_t startTime, const char* tickerText, const char* titleText,
                     const char* desc);
  void deleteOnceNotify(int32_t id);
  void deleteAllNotify();
};

} // namespace zelo
