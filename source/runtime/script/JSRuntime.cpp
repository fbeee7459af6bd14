/*
 * Backs the global script object "morix". defineJSClass ties script names to members, and the
 * members pass what script hands them to the handler slots, the host functions, the start address,
 * the packaged files or the picture encoders. Null C strings become empty ones before they reach
 * the host functions. A request that cannot be met is answered with null, false or an empty
 * string, or is dropped, sometimes with a log line. Every call that takes pixels goes through
 * pixelsOf first, so an encoder only starts on a buffer whose size was accepted.
 */
#include "JSRuntime.h"

#include "IHostFunctions.h"
#include "JMAssetPath.h"
#include "JMFileSource.h"
#include "JMEngineEnv.h"
#include "JMIGLRender.h"
#include "JMJpegCodec.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JMMorix.h"
#include "JMPngCodec.h"
#include "JMScriptEnvironment.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JSCClass.h"
#include "JSPixelExport.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cstring>
#include <memory>

namespace zelo {

namespace {

// Built at first use, so a provider can plug in whatever the order of static initialisation. It
// stays empty until then, which updateArrayBufferRef tests.
JSRuntime::ArrayBufferRefUpdate& arrayBufferRefUpdate() {
  static JSRuntime::ArrayBufferRefUpdate update;
  return update;
}

} // namespace

// The pointer is fetched once and kept for this object's life. It may be null, so setSlot,
// setOnBackPressedFunction and setBuffer test it before use.
JSRuntime::JSRuntime() : m_runtime(JMScriptRuntime::getInstance()) {}

void JSRuntime::provideArrayBufferRefUpdate(ArrayBufferRefUpdate update) {
  arrayBufferRefUpdate() = std::move(update);
}

// The strings are what script calls, so a C++ member can be renamed freely but a changed string
// breaks scripts. All names are bound before the instance is exported as a global.
void JSRuntime::defineJSClass(JSRuntime* instance) {
  auto& c = JSCClass<JSRuntime>::getInstance();
  c.addMethod("setGetWorldTransformFunction", &JSRuntime::setGetWorldTransformFunction);
  c.addMethod("setSetWorldTransformFunction", &JSRuntime::setSetWorldTransformFunction);
  c.addMethod("setOnFrame", &JSRuntime::setOnFrame);
  c.addMethod("setOnDraw", &JSRuntime::setOnDraw);
  c.addMethod("setOnResize", &JSRuntime::setOnResize);
  c.addMethod("setOnBlur", &JSRuntime::setOnBlur);
  c.addMethod("setOnFocus", &JSRuntime::setOnFocus);
  c.addMethod("setHref", &JSRuntime::setHref);
  c.addMethod("setMouseEvtFunction", &JSRuntime::setMouseEvtFunction);
  c.addMethod("setKeyEvtFunction", &JSRuntime::setKeyEvtFunction);
  c.addMethod("setTouchEvtFunction", &JSRuntime::setTouchEvtFunction);
  c.addMethod("setDeviceMotionEvtFunction", &JSRuntime::setDeviceMotionEvtFunction);
  c.addMethod("setNetworkEvtFunction", &JSRuntime::setNetworkEvtFunction);
  c.addMethod("setOnBackPressedFunction", &JSRuntime::setOnBackPressedFunction);
  c.addMethod("setBuffer", &JSRuntime::setBuffer);
  c.addProperty("presetUrl", &JSRuntime::presetUrl);
  c.addMethod("setScreenWakeLock", &JSRuntime::setScreenWakeLock);
  c.addMethod("setSensorAble", &JSRuntime::setSensorAble);
  c.addMethod("readFileFromAsset", &JSRuntime::readFileFromAsset);
  c.addMethod("getCachePath", &JSRuntime::getCachePath);
  c.addMethod("strTobufer", &JSRuntime::strTobufer);
  c.addMethod("callMethod", &JSRuntime::callMethod);
  c.addMethod("printCorpseImages", &JSRuntime::printCorpseImages);
  c.addMethod("setExternalLink", &JSRuntime::setExternalLink);
  c.addMethod("setExternalLinkEx", &JSRuntime::setExternalLinkEx);
  c.addMethod("closeExternalLink", &JSRuntime::closeExternalLink);
  c.addMethod("hideWebview", &JSRuntime::hideWebview);
  c.addMethod("showWebview", &JSRuntime::showWebview);
  c.addMethod("captureScreen", &JSRuntime::captureScreen);
  c.addMethod("saveAsPng", &JSRuntime::saveAsPng);
  c.addMethod("saveAsJpeg", &JSRuntime::saveAsJpeg);
  c.addMethod("convertBitmapToPng", &JSRuntime::convertBitmapToPng);
  c.addMethod("convertBitmapToJpeg", &JSRuntime::convertBitmapToJpeg);
  c.addMethod("callWebviewJS", &JSRuntime::callWebviewJS);
  c.addMethod("updateArrayBufferRef", &JSRuntime::updateArrayBufferRef);
  c.addMethod("exit", &JSRuntime::exit);
  // The loader's word on the game's start (the program's exit status).
  c.addMethod("_gameLoading", &JSRuntime::gameLoading);
  c.addMethod("_gameRunning", &JSRuntime::gameRunning);
  c.addMethod("_gameStarted", &JSRuntime::gameStarted);
  c.addMethod("_gameMissing", &JSRuntime::gameMissing);
  c.addMethod("_startTurn", &JSRuntime::startTurn);
  c.addMethod("_gameNotLoaded", &JSRuntime::gameNotLoaded);
  c.exportAsGlobalObject("morix", instance);
  __JSRun::keepHookOwner(instance->getJSObject());
}

// Takes an int because the header only forward-declares JMScriptRuntime and cannot name its Slot
// type. The cast back is unchecked, so callers must pass one of the Slot constants. The value's
// type is not tested here, and without a runtime the handler is dropped.
void JSRuntime::setSlot(int which, JSValueRef value) {
  if (!m_runtime) return;
  m_runtime->slot(static_cast<JMScriptRuntime::Slot>(which)).set(this, value);
}

void JSRuntime::setGetWorldTransformFunction(JSValueRef v) { setSlot(JMScriptRuntime::kGetWorldTransform, v); }
void JSRuntime::setSetWorldTransformFunction(JSValueRef v) { setSlot(JMScriptRuntime::kSetWorldTransform, v); }
void JSRuntime::setOnFrame(JSValueRef v) { setSlot(JMScriptRuntime::kFrame, v); }
void JSRuntime::setOnDraw(JSValueRef v) { setSlot(JMScriptRuntime::kDraw, v); }
void JSRuntime::setOnResize(JSValueRef v) { setSlot(JMScriptRuntime::kResize, v); }
void JSRuntime::setOnBlur(JSValueRef v) { setSlot(JMScriptRuntime::kBlur, v); }
void JSRuntime::setOnFocus(JSValueRef v) { setSlot(JMScriptRuntime::kFocus, v); }
void JSRuntime::setMouseEvtFunction(JSValueRef v) { setSlot(JMScriptRuntime::kMouse, v); }
void JSRuntime::setKeyEvtFunction(JSValueRef v) { setSlot(JMScriptRuntime::kKey, v); }
void JSRuntime::setTouchEvtFunction(JSValueRef v) { setSlot(JMScriptRuntime::kTouch, v); }
void JSRuntime::setDeviceMotionEvtFunction(JSValueRef v) { setSlot(JMScriptRuntime::kDeviceMotion, v); }
void JSRuntime::setNetworkEvtFunction(JSValueRef v) { setSlot(JMScriptRuntime::kNetwork, v); }

void JSRuntime::setOnBackPressedFunction(JSValueRef v) {
  // Tested here as well as in setSlot, because the mutex taken next belongs to the runtime.
  if (!m_runtime) return;
  std::lock_guard<std::mutex> lock(m_runtime->backMutex());
  setSlot(JMScriptRuntime::kBack, v);
}

// Anything but a non-empty string is ignored. The text is resolved against the present start
// address and the result replaces it, so a later relative value builds on this one. If it cannot
// be resolved, the old address stays.
void JSRuntime::setHref(JSValueRef value) {
  JSContextRef ctx = currentJSContext();
  if (!ctx || !value || !JSValueIsString(ctx, value)) return;
  std::string text = jsValueToStdString(ctx, value);
  if (text.empty()) return;
  auto& config = JMSystemConfig::getInstance();
  std::string resolved = applyPageUrl(config.startUrl(), text);
  if (resolved.empty()) {
    // The address may hold a user name and password, so it is masked before it is logged.
    JM_LOG_ERROR("JSRuntime::setHref cannot resolve %s", maskUrlCredentials(text).c_str());
    return;
  }
  config.setStartUrl(resolved);
}

void JSRuntime::setBuffer(JSValueRef value) {
  JSContextRef ctx = currentJSContext();
  // The order of the tests keeps setMotionBuffer from being called without a runtime or a context.
  if (!m_runtime || !ctx || !m_runtime->setMotionBuffer(ctx, value))
    JM_LOG_ERROR("JSRuntime::setCmdBuffer param is not an ArrayBuffer!");
}

std::string JSRuntime::presetUrl() { return JMSystemConfig::getInstance().startUrl(); }

void JSRuntime::setScreenWakeLock(bool on) { hostFunctions().setScreenWakeLock(on); }
void JSRuntime::setSensorAble(bool on) { hostFunctions().setSensorAble(on); }

// Only the exact encoding "utf8" gives a string; any other value, or none, gives an ArrayBuffer. A
// missing file source, a refused name and a failed load all give null.
JSValueRef JSRuntime::readFileFromAsset(const char* path, const char* encoding) {
  JSContextRef ctx = currentJSContext();
  JMFileSource* files = packagedFileSource();
  if (!files || !path || !normaliseAssetName(path)) return JSValueMakeNull(ctx);
  unsigned char* block = nullptr;
  int length = 0;
  // The block is length + 1 bytes, so a text always ends in a zero byte.
  auto allocator = [](int n, void* out) -> void* {
    // With nothrow, a failed allocation reaches the loader as a null block instead of an
    // exception. For n = 5, six bytes are made and p[5] is the zero.
    auto* p = new (std::nothrow) unsigned char[static_cast<size_t>(n) + 1];
    if (p) p[n] = 0;
    *static_cast<unsigned char**>(out) = p;
    return p;
  };
  bool loaded = files->loadFileWithAllocator(path, allocator, &block, &length);
  // Ownership is taken before the result is tested, so a load that fails after allocating still
  // frees its block.
  std::unique_ptr<unsigned char[]> owned(block);
  if (!loaded) return JSValueMakeNull(ctx);
  // The string is made from a bare char pointer, so it relies on the added zero and ends at the
  // first zero byte in the file. The ArrayBuffer below gets length bytes, without the added zero.
  if (encoding && strcmp(encoding, "utf8") == 0)
    return makeJSString(ctx, reinterpret_cast<const char*>(block));
  return createJSArrayBuffer(block, static_cast<size_t>(length));
}

std::string JSRuntime::getCachePath() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->appCachePath() : std::string();
}

JSValueRef JSRuntime::strTobufer(JSValueRef text) {
  JSContextRef ctx = currentJSContext();
  std::string bytes = jsValueToStdString(ctx, text);
  // Rounds up to a multiple of four with room for at least one zero byte. 3 bytes give 7 / 4 * 4 =
  // 4, so one zero; 4 bytes give 8 / 4 * 4 = 8, so four zeros; an empty text gives 4 zeros.
  size_t length = (bytes.size() + 1 + 3) / 4 * 4;
  bytes.resize(length, '\0');
  return createJSArrayBuffer(bytes.data(), bytes.size());
}

// The unnamed bool is ignored: the host is called right here and its answer returned, whichever
// value script passes. m_answer keeps the last answer until the next call replaces it.
std::string JSRuntime::callMethod(int32_t objectId, bool, const char* className,
                                  const char* methodName, const char* param) {
  m_answer = hostFunctions().callMethod(objectId, className ? className : "",
                                        methodName ? methodName : "", param ? param : "");
  // Answers may carry logins or orders: only their size is logged.
  JM_LOG_INFO("JSRuntime::callMethod %s.%s answered %zu bytes", className ? className : "",
              methodName ? methodName : "", m_answer.size());
  return m_answer;
}

void JSRuntime::printCorpseImages() {
  if (auto render = currentRender()) render->printImageMemory(engineCacheDir() + "/imagesLog.txt");
}

void JSRuntime::setExternalLink(const char* url) {
  // The short form sends a zero position and size and asks for the close button; setExternalLinkEx
  // leaves these to script.
  hostFunctions().setExternalLink(url ? url : "", 0, 0, 0, 0, true);
}

void JSRuntime::setExternalLinkEx(const char* url, int32_t x, int32_t y, int32_t width,
                                  int32_t height, bool closeButton) {
  hostFunctions().setExternalLink(url ? url : "", x, y, width, height, closeButton);
}

void JSRuntime::closeExternalLink() { hostFunctions().closeExternalLink(); }
void JSRuntime::hideWebview() { hostFunctions().hideWebview(); }
void JSRuntime::showWebview() { hostFunctions().showWebview(); }

void JSRuntime::captureScreen(JSValueRef value) {
  // The slot is filled before the host is asked, so the handler is in place however soon the
  // capture finishes.
  setSlot(JMScriptRuntime::kCapture, value);
  hostFunctions().captureScreen();
}

// A value without buffer bytes gives null without a message; only a size that does not fit is
// logged, under the caller's method name. On success length is the size of the whole buffer, not
// one worked out from width and height. The caller does not own the pointer and must not free it.
const uint8_t* JSRuntime::pixelsOf(JSValueRef pixels, int32_t width, int32_t height,
                                   const char* method, size_t& length) {
  void* bytes = nullptr;
  length = 0;
  if (!getJSArrayBufferData(currentJSContext(), pixels, &bytes, &length) || !bytes) return nullptr;
  if (!pixelRequestFits(length, width, height)) {
    JM_LOG_ERROR("JSRuntime::%s %dx%d pixels do not fit in %zu bytes", method, width, height,
                 length);
    return nullptr;
  }
  return static_cast<const uint8_t*>(bytes);
}

bool JSRuntime::saveAsPng(JSValueRef pixels, int32_t width, int32_t height, const char* path) {
  size_t length = 0;
  const uint8_t* bytes = pixelsOf(pixels, width, height, "saveAsPng", length);
  if (!bytes) return false;
  // The sandbox is asked only once the pixels are accepted. The file is written to the path it
  // returns, not to the text script passed, and a refusal gives false.
  auto target = JMFsSandbox::check("JSRuntime::saveAsPng", path, JMFsSandbox::Access::Write);
  return target && saveRGBAAsPNGFile(bytes, length, width, height, target->c_str());
}

// Same order of checks as saveAsPng. No quality is passed here, while convertBitmapToJpeg sets
// kScriptJpegQuality.
bool JSRuntime::saveAsJpeg(JSValueRef pixels, int32_t width, int32_t height, const char* path) {
  size_t length = 0;
  const uint8_t* bytes = pixelsOf(pixels, width, height, "saveAsJpeg", length);
  if (!bytes) return false;
  auto target = JMFsSandbox::check("JSRuntime::saveAsJpeg", path, JMFsSandbox::Access::Write);
  return target && saveRGBAAsJPEGFile(bytes, length, width, height, target->c_str());
}

JSValueRef JSRuntime::convertBitmapToPng(JSValueRef pixels, int32_t width, int32_t height) {
  return encodedPixels(pixels, width, height, false, "convertBitmapToPng");
}

JSValueRef JSRuntime::convertBitmapToJpeg(JSValueRef pixels, int32_t width, int32_t height) {
  return encodedPixels(pixels, width, height, true, "convertBitmapToJpeg");
}

// Charged as a canvas export is; a JPEG keeps the colours of the pixels
// and drops their alpha.
JSValueRef JSRuntime::encodedPixels(JSValueRef pixels, int32_t width, int32_t height, bool jpeg,
                                    const char* method) {
  JSPixelExport::Picture picture;
  // pixelsOf fills picture.length through its reference parameter, so pointer and length come from
  // the same buffer.
  picture.rgba = pixelsOf(pixels, width, height, method, picture.length);
  if (!picture.rgba) return JSValueMakeNull(currentJSContext());
  picture.width = width;
  picture.height = height;
  picture.jpeg = jpeg;
  // Quality and dropAlpha concern JPEG alone, so they are set for a PNG too without a branch.
  picture.quality = kScriptJpegQuality;
  picture.dropAlpha = true;
  return JSPixelExport::bytes(currentJSContext(), picture);
}

// Returns nothing to script: the callback travels as a name in a string, not as a script function.
void JSRuntime::callWebviewJS(const char* functionName, const char* jsonParam,
                              const char* callbackFunction) {
  JM_LOG_INFO("JSRuntime::callWebviewJS functionName=%s,sJsonParam=%s,sCallbackFunction=%s",
              functionName ? functionName : "", jsonParam ? jsonParam : "",
              callbackFunction ? callbackFunction : "");
  hostFunctions().callWebviewJS(functionName ? functionName : "", jsonParam ? jsonParam : "",
                                callbackFunction ? callbackFunction : "");
}

bool JSRuntime::updateArrayBufferRef(int32_t id, bool flag, JSValueRef typedArray) {
  auto& update = arrayBufferRefUpdate();
  // The test comes first because calling an empty std::function throws.
  return update && update(id, flag, typedArray);
}

} // namespace zelo
