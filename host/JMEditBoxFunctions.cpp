/*
 * Carries commands from the script to the native text field and typed text back. Commands are
 * copied and posted to the main thread; text returns through a copy guarded by a mutex and as an
 * event posted to the script thread.
 */
#include "JMEditBoxFunctions.h"

#include "IEditBox.h"
#include "JMEditBoxCommand.h"
#include "JMLog.h"
#include "JMScriptRuntime.h"
#include "JSIOSEditBox.h"
#include "morixRuntime.h"

#include <mutex>

namespace zelo {

namespace {

std::mutex valueMutex;
std::string value;

} // namespace

void iosPostCmdToEditBox(int code, int p1, int p2, bool flag, const char* text) {
  morixRuntime* facade = morixRuntime::GetIOSMorixRuntime();
  if (!facade) return;
  postCmdToEditBoxParam param{code, p1, p2, flag, text ? text : ""};
  // The runtime and its text field are looked up again when the task runs, since either may be
  // gone by then.
  facade->host().bridge().post([param] {
    morixRuntime* runtime = morixRuntime::GetIOSMorixRuntime();
    IEditBox* box = runtime ? runtime->editBox() : nullptr;
    if (box) {
      postCmdToEditBox(*box, param);
      return;
    }
    static bool logged = false;
    if (!logged) JM_LOG_WARN("MorixInput: no text field without a window");
    logged = true;
  });
}

std::string iosEditBoxGetValue() {
  std::lock_guard<std::mutex> lock(valueMutex);
  return value;
}

void editBoxKeepValue(const std::string& text) {
  std::lock_guard<std::mutex> lock(valueMutex);
  value = text;
}

void editBoxPostToC() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target) return;
  JMScriptRuntime::CurrentInput current = runtime->currentInput();
  if (!current.input) return;
  // The text is copied now, so editBoxKeepValue must run first for the event to carry the new
  // text. The input pointer is used only if its token still locks.
  target->postToScriptThread([input = current.input, token = current.token, typed = iosEditBoxGetValue()] {
    if (token.lock()) input->onInput(typed);
  });
}

} // namespace zelo
