#include "JSConsole.h"

#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JSCClass.h"

namespace zelo {

namespace {
JSConsole* liveConsole = nullptr;
}

JSConsole* JSConsole::getInstance() {
  if (!liveConsole) liveConsole = new JSConsole();
  return liveConsole;
}

void JSConsole::defineJSClass() {
  auto& cls = JSCClass<JSConsole>::getInstance();
  cls.addMethod("log", &JSConsole::log);
  cls.exportAsGlobalObject("_console", getInstance());
}

JSConsole::JSConsole() {
  reportExternalMemory(4);
  JMMemorySurvey::GetInstance()->newClass("console", 4, this);
}

JSConsole::~JSConsole() {
  if (liveConsole == this) liveConsole = nullptr;
  JMMemorySurvey::GetInstance()->releaseClass("console", this);
}

void JSConsole::log(int32_t, const char* text) {
  if (logLevel.load(std::memory_order_relaxed) >= 3) logInfo("%s", text ? text : "");
}

} // namespace zelo
