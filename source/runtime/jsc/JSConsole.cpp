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

// The game's errors (level 1) and warnings (2) are written at the log
// levels that write the engine's own; anything else is information (3).
void JSConsole::log(int32_t level, const char* text) {
  int shownFrom = level == 1 || level == 2 ? level : 3;
  if (logLevel.load(std::memory_order_relaxed) >= shownFrom) logInfo("%s", text ? text : "");
}

} // namespace zelo
