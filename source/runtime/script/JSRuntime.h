#pragma once
// The script object "morix": the script's handle on the runtime. Handlers
// live in the script runtime's slots; this object fills them. A new one is
// made at every script start. Thread: script, every member.
#include "JSGameStart.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <JavaScriptCore/JavaScript.h>
#include <functional>
#include <string>

namespace zelo {

class JMScriptRuntime;

class JSRuntime : public JsObjBase, public JSObjNode {
public:
  JSRuntime();
  static void defineJSClass(JSRuntime* instance);

  // The shared-buffer update of the "webglPlus" module, which sits above the
  // runtime and plugs in here ("updateArrayBufferRef" answers false without
  // it). Thread: main, before the engine starts.
  using ArrayBufferRefUpdate = std::function<bool(int32_t id, bool flag, JSValueRef typedArray)>;
  static void provideArrayBufferRefUpdate(ArrayBufferRefUpdate update);

  void setGetWorldTransformFunction(JSValueRef value);
  void setSetWorldTransformFunction(JSValueRef value);
  void setOnFrame(JSValueRef value);
  void setOnDraw(JSValueRef value);
  void setOnResize(JSValueRef value);
  void setOnBlur(JSValueRef value);
  void setOnFocus(JSValueRef value);
  void setHref(JSValueRef value);
  void setMouseEvtFunction(JSValueRef value);
  void setKeyEvtFunction(JSValueRef value);
  void setTouchEvtFunction(JSValueRef value);
  void setDeviceMotionEvtFunction(JSValueRef value);
  void setNetworkEvtFunction(JSValueRef value);
  void setOnBackPressedFunction(JSValueRef value);
  void setBuffer(JSValueRef value);
  std::string presetUrl();
  void setScreenWakeLock(bool on);
  void setSensorAble(bool on);
  JSValueRef readFileFromAsset(const char* path, const char* encoding);
  std::string getCachePath();
  JSValueRef strTobufer(JSValueRef text);
  std::string callMethod(int32_t objectId, bool sync, const char* className,
                         const char* methodName, const char* param);
  void printCorpseImages();
  void setExternalLink(const char* url);
  void setExternalLinkEx(const char* url, int32_t x, int32_t y, int32_t width, int32_t height,
                         bool closeButton);
  void closeExternalLink();
  void hideWebview();
  void showWebview();
  void captureScreen(JSValueRef value);
  bool saveAsPng(JSValueRef pixels, int32_t width, int32_t height, const char* path);
  bool saveAsJpeg(JSValueRef pixels, int32_t width, int32_t height, const char* path);
  JSValueRef convertBitmapToPng(JSValueRef pixels, int32_t width, int32_t height);
  JSValueRef convertBitmapToJpeg(JSValueRef pixels, int32_t width, int32_t height);
  void callWebviewJS(const char* functionName, const char* jsonParam,
                     const char* callbackFunction);
  bool updateArrayBufferRef(int32_t id, bool flag, JSValueRef typedArray);
  void exit() {}
  void gameLoading() { JSGameStart::gameLoading(); }
  void gameRunning() { JSGameStart::gameRunning(); }
  void gameStarted() { JSGameStart::gameStarted(); }
  void gameMissing() { JSGameStart::gameMissing(); }
  void startTurn() { JSGameStart::startTurn(); }
  void gameNotLoaded() { JSGameStart::gameNotLoaded(); }

private:
  void setSlot(int which, JSValueRef value);
  JSValueRef encodedPixels(JSValueRef pixels, int32_t width, int32_t height, bool jpeg, const char* method);
  // The pixel bytes of a request that fits, or null (logged).
  const uint8_t* pixelsOf(JSValueRef pixels, int32_t width, int32_t height, const char* method,
                          size_t& length);

  JMScriptRuntime* m_runtime;
  std::string m_answer;
};

} // namespace zelo
