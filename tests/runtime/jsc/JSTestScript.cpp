#include "JSTestScript.h"

#include "JMOrderResManager.h"
#include "JMWorkerThread.h"
#include "JSCClassResetList.h"
#include "JSCGlobal.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <fstream>
#include <sstream>
#include <future>

namespace zelo::test {

namespace {

thread_local std::vector<std::string> scriptFailures;
thread_local bool scriptDone = false;

void testFail(const char* text) { scriptFailures.push_back(text ? text : "(null)"); }
void testDone() { scriptDone = true; }

std::string readScript(const std::string& name) {
  std::ifstream in(std::string(MORIX_SOURCE_DIR) + "/tests/runtime/jsc/scripts/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace

void JSTestScript::runOnScriptThread(const std::function<void(JSGlobalContextRef)>& body) {
  JMWorkerThread worker;
  worker.setThreadName("JavaScript Test");
  worker.start();
  std::promise<void> finished;
  worker.post([&body, &finished] {
    JSGlobalContextRef ctx = JSGlobalContextCreate(nullptr);
    __TlsData::GetInstance().setContext(ctx);
    JMOrderResManager table;
    JMOrderResManager::setCurrent(&table);
    scriptFailures.clear();
    body(ctx);
    runJSClassResetList();
    JSCGlobal::getInstance().clear();
    __TlsData::GetInstance().setContext(nullptr);
    JSGlobalContextRelease(ctx);
    JMOrderResManager::setCurrent(nullptr);
    finished.set_value();
  });
  finished.get_future().wait();
  worker.stop();
}

void JSTestScript::installAssertions() {
  JSCGlobal::getInstance().addFunction("__testFail", &testFail);
  JSCGlobal::getInstance().addFunction("__testDone", &testDone);
  evaluate(readScript("assert.js"));
}

bool JSTestScript::runFile(const std::string& name) {
  scriptDone = false;
  std::string text = readScript(name);
  if (text.empty()) {
    scriptFailures.push_back("missing script " + name);
    return false;
  }
  bool ok = evaluateJS(text.c_str(), nullptr, name.c_str());
  return ok && scriptDone;
}

std::string JSTestScript::evaluate(const std::string& text, JSValueRef* result) {
  JSGlobalContextRef ctx = currentJSContext();
  JSStringRef source = JSStringCreateWithUTF8CString(text.c_str());
  JSValueRef exception = nullptr;
  JSValueRef value = JSEvaluateScript(ctx, source, nullptr, nullptr, 1, &exception);
  JSStringRelease(source);
  if (result) *result = value;
  if (!exception) return "";
  std::string message = jsValueToStdString(ctx, exception);
  resetJSStrBuffers();
  return message.empty() ? "(empty exception)" : message;
}

std::vector<std::string> JSTestScript::failures() { return scriptFailures; }

} // namespace zelo::test
