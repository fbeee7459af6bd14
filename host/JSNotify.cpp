/*
 * Binds the script's notification calls to the platform functions and manages the single object
 * behind them. The set-up step registers the methods and exports the object, creating it if there
 * is none; after that each call is logged and passed on with its arguments unchanged. No schedule
 * is held here.
 */
#include "JSNotify.h"

#include "JMLog.h"
#include "JMNotifyFunctions.h"
#include "JMScriptEnvironment.h"
#include "JSCClass.h"

namespace zelo {

namespace {
JSNotify* instance = nullptr;
}

// Clears the pointer only if it still names this object, so the next getInstance makes a new one
// and does not return a destroyed one.
JSNotify::~JSNotify() {
  if (instance == this) instance = nullptr;
}

// Creation is not locked, so calls must not overlap on two threads.
JSNotify* JSNotify::getInstance() {
  if (!instance) instance = new JSNotify();
  return instance;
}

void JSNotify::install() { provideEnvStep(JMEnvStep::Notify, [] { defineJSObject(); }); }

void JSNotify::defineJSObject() {
  auto& c = JSCClass<JSNotify>::getInstance();
  c.addMethod("setRepeatNotify", &JSNotify::setRepeatNotify);
  c.addMethod("setOnceNotify", &JSNotify::setOnceNotify);
  c.addMethod("deleteOnceNotify", &JSNotify::deleteOnceNotify);
  c.addMethod("deleteAllNotify", &JSNotify::deleteAllNotify);
  c.exportAsGlobalObject("morixNotify", getInstance());
}

bool JSNotify::setRepeatNotify(int32_t id, int32_t startTime, int32_t type,
                               const char* tickerText, const char* titleText, const char* desc) {
  // The cast to long matches %ld, since int32_t and long can differ in size.
  JM_LOG_INFO("JSNotify::setRepeatNotify id=%d,startTime=%ld,type=%d,tickerText=%s,titleText=%s,desc=%s",
              id, static_cast<long>(startTime), type, tickerText, titleText, desc);
  return iosSetRepeatNotify(id, startTime, type, tickerText, titleText, desc);
}

bool JSNotify::setOnceNotify(int32_t id, int32_t startTime, const char* tickerText,
                             const char* titleText, const char* desc) {
  JM_LOG_INFO("JSNotify::setOnceNotify id=%d,startTime=%ld,tickerText=%s,titleText=%s,desc=%s",
              id, static_cast<long>(startTime), tickerText, titleText, desc);
  return iosSetOnceNotify(id, startTime, tickerText, titleText, desc);
}

void JSNotify::deleteOnceNotify(int32_t id) {
  JM_LOG_INFO("JSNotify::deleteOnceNotify id=%d", id);
  iosDeleteOnceNotify(id);
}

void JSNotify::deleteAllNotify() {
  JM_LOG_INFO("JSNotify::deleteAllNotify");
  iosDeleteAllNotify();
}

} // namespace zelo
