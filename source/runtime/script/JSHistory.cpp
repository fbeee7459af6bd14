/*
 * Gives scripts a global history object that holds no list of its own: every call looks up the
 * runtime object afresh and hands the request over, and while there is none, length answers 0 and
 * moves or pushes do nothing.
 */
#include "JSHistory.h"

#include "JMMorix.h"
#include "JSCClass.h"

namespace zelo {

void JSHistory::defineJSClass(JSHistory* instance) {
  auto& c = JSCClass<JSHistory>::getInstance();
  c.addProperty("length", &JSHistory::length);
  c.addMethod("back", &JSHistory::back);
  c.addMethod("forward", &JSHistory::forward);
  c.addMethod("go", &JSHistory::go);
  c.addMethod("_push", &JSHistory::push);
  c.exportAsGlobalObject("history", instance);
}

int32_t JSHistory::length() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->getHistoryLength() : 0;
}

void JSHistory::back() { go(-1); }
void JSHistory::forward() { go(1); }

void JSHistory::go(int32_t n) {
  if (JMMorix* morix = JMMorix::getInstance()) morix->historyGo(n);
}

void JSHistory::push(const char* url) {
  if (JMMorix* morix = JMMorix::getInstance()) morix->historyPush(url);
}

} // namespace zelo
