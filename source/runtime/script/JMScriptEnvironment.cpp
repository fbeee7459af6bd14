#include "JMScriptEnvironment.h"

#include "JMEngineGlobals.h"
#include "JMLog.h"
#include "JSCGlobal.h"
#include "JSCallbackFuncObj.h"
#include "JSConsole.h"
#include "JSFileSystemGlobals.h"
#include "JSEvalJSFunction.h"
#include "JSHistory.h"
#include "JSMorixConfig.h"
#include "JSRuntime.h"

#include <map>

namespace zelo {

namespace {

struct Providers {
  std::function<void()> steps[static_cast<int>(JMEnvStep::Count)];
  std::map<std::string, std::function<void()>> globals;
  JMPageUrlHook pageUrl;
};

Providers& providers() {
  static Providers p;
  return p;
}

bool hasScheme(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A global function of another layer, or nothing when that layer is absent.
void provided(const char* name) {
  auto found = providers().globals.find(name);
  if (found != providers().globals.end() && found->second) found->second();
}

void registerEngineGlobals() {
  using namespace JMEngineGlobals;
  JSCGlobal& g = JSCGlobal::getInstance();
  g.addFunction("setTouchEvtFunction", &ignoreValue);
  g.addFunction("setKeyEvtFunction", &ignoreValue);
  g.addFunction("setJoystickEvtFunction", &ignoreValue);
  g.addFunction("tmGetCurms", &tmGetCurmsGlobal);
  g.addFunction("restFrames", &restFrames);
  g.addFunction("wakeFrames", &wakeFrames);
  g.addFunction("reloadJS", &reloadJS);
  g.addFunction("getExePath", &getExePath);
  g.addFunction("getInnerHeight", &getInnerHeight);
  g.addFunction("getInnerWidth", &getInnerWidth);
  g.addFunction("getDevicePixelRatio", &getDevicePixelRatio);
  g.addNumber("enableTouch", 1);
  g.addFunction("alert", &alert);
  g.addFunction("print", &print);
  g.addAdapter("evalJS", std::make_unique<JSEvalJSFunction>());
  g.addFunction("PerfShow", &PerfShow);
  g.addFunction("PerfAddData", &PerfAddData);
  g.addFunction("PerfUpdateDt", &PerfUpdateDt);
  registerFileSystemGlobal("readFileSync");
  registerFileSystemGlobal("writeStrFileSync");
  g.addFunction("readTextAsset", &readTextAsset);
  for (const char* name : {"fs_exists", "fs_mkdir", "fs_rm", "fs_rmDir", "fs_rmDirSync",
                           "fs_readdirSync", "fs_lstatSync", "fs_writeFileSync"})
    registerFileSystemGlobal(name);
  g.addFunction("decodeTemp", &decodeTemp);
  g.addFunction("showAlertOnJsException", &showAlertOnJsException);
  g.addFunction("_reportException", &reportException);
  registerFileSystemGlobal("fs_readFileSync");
  provided("downloadBigFile");
  provided("downloadGetHeader");
  g.addFunction("calcmd5", &calcmd5);
  g.addFunction("morixToBase64", &morixToBase64);
  g.addFunction("morixToBase64FlipY", &morixToBase64FlipY);
  g.addFunction("_morixEncodePixels", &encodePixels);
}

} // namespace

void provideEnvStep(JMEnvStep step, std::function<void()> registration) {
  providers().steps[static_cast<int>(step)] = std::move(registration);
}

void provideGlobalFunction(const std::string& name, std::function<void()> registration) {
  providers().globals[name] = std::move(registration);
}

void providePageUrlHook(JMPageUrlHook hook) { providers().pageUrl = std::move(hook); }

std::string applyPageUrl(const std::string& current, const std::string& text) {
  if (providers().pageUrl) return providers().pageUrl(current, text);
  return hasScheme(text) ? text : std::string();
}

void runEnvStep(JMEnvStep step) {
  auto& registration = providers().steps[static_cast<int>(step)];
  if (registration) registration();
}

void initJSEnvironment() {
  JSRuntime::defineJSClass(new JSRuntime());
  JSHistory::defineJSClass(new JSHistory());
  JSConsole::defineJSClass();
  runEnvStep(JMEnvStep::Image);
  runEnvStep(JMEnvStep::XMLHttpRequest);
  JSMorixConfig::defineJSClass();
  runEnvStep(JMEnvStep::XmlDocument);
  runEnvStep(JMEnvStep::Audio);
  runEnvStep(JMEnvStep::AppCache);
  runEnvStep(JMEnvStep::WebSocket);
  runEnvStep(JMEnvStep::Zip);
  runEnvStep(JMEnvStep::Notify);
  runEnvStep(JMEnvStep::ZeloGL);
  runEnvStep(JMEnvStep::ShaderInfo);
  runEnvStep(JMEnvStep::Input);
  runEnvStep(JMEnvStep::TextCanvas);
  JSCallbackFuncObj::defineJSClass();
  runEnvStep(JMEnvStep::WebGLPlus);
  runEnvStep(JMEnvStep::Video);
  registerEngineGlobals();
  runEnvStep(JMEnvStep::Physics);
}

} // namespace zelo
