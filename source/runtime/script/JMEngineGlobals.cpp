#include "JMEngineGlobals.h"

#include "IHostFunctions.h"
#include "JMAssetPath.h"
#include "JMBase64.h"
#include "JMClock.h"
#include "JMEngineEnv.h"
#include "JMFileSource.h"
#include "JMGLCommandCodes.h"
#include "JMIGLRender.h"
#include "JMImageRows.h"
#include "JMJpegCodec.h"
#include "JMLog.h"
#include "JMMd5.h"
#include "JMMorix.h"
#include "JMPngCodec.h"
#include "JMPerfHUD.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"
#include "JMUrlCoding.h"
#include "JSPixelExport.h"
#include "JSRun.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace zelo {

namespace JMEngineGlobals {

namespace {

int32_t floatBits(float value) {
  int32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

uint32_t colourBits(double colour) {
  if (!std::isfinite(colour)) return 0;
  double wrapped = std::fmod(std::trunc(colour), 4294967296.0);
  if (wrapped < 0) wrapped += 4294967296.0;
  return static_cast<uint32_t>(wrapped);
}

// Thread mode 2: engine commands follow the GL commands written before them.
JMCommandBuffer* commandStream() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime || JMSystemConfig::getInstance().threadMode != 2) return nullptr;
  runtime->flushRootCommandEncoder();
  return &runtime->commandBuffer();
}

} // namespace

void ignoreValue(JSValueRef) {}
double tmGetCurmsGlobal() { return tmGetCurms(); }

bool restFrames(double ms, JSValueRef draw) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime && runtime->restFrames(ms, draw);
}

void wakeFrames() {
  if (JMScriptRuntime* runtime = JMScriptRuntime::getInstance()) runtime->wakeFrames();
}

void reloadJS() {
  hostFunctions().stopJSLoop();
  if (JMMorix* morix = JMMorix::getInstance()) morix->postCmdToMainThread(JMMorix::kCmdReload, 0, 0);
}

JSValueRef getExePath() { return JSValueMakeNull(currentJSContext()); }
int32_t getInnerHeight() { return screenHeight; }
int32_t getInnerWidth() { return screenWidth; }
int32_t getDevicePixelRatio() { return 1; }

void alert(const char* text) {
  hostFunctions().alert(text ? text : "");
  JM_LOG_INFO("alert=%s", text ? text : "");
}

void print(const char* text) { JM_LOG_INFO("%s\n", text ? text : ""); }

void PerfShow(float value) {
  JMPerfHUD::setGlobalScale(value);
  JMPerfHUD::init();
  if (auto render = currentRender()) render->overlayValue = value;
}

void PerfAddData(int32_t id, double colour, float scale, float extra) {
  uint32_t argb = colourBits(colour);
  JMCommandBuffer* stream = commandStream();
  if (!stream) {
    JMPerfHUD::AddData(id, argb, "", scale, extra);
    return;
  }
  stream->appendInt32(glcmd::perfAddData);
  stream->appendInt32(id);
  stream->appendInt32(static_cast<int32_t>(argb));
  stream->appendInt32(floatBits(scale));
  stream->appendInt32(floatBits(extra));
}

void PerfUpdateDt(int32_t id, float value) {
  JMCommandBuffer* stream = commandStream();
  if (!stream) {
    JMPerfHUD::updateData(id, value);
    return;
  }
  stream->appendInt32(glcmd::perfUpdateDt);
  stream->appendInt32(id);
  stream->appendInt32(floatBits(value));
}

namespace {

void* sizeTextAsset(int length, void* text) {
  auto* out = static_cast<std::string*>(text);
  out->resize(static_cast<size_t>(length));
  return out->data();
}

} // namespace

// The bundle's scripts are read straight into the text handed back: each
// copy of a large one is a fresh block the system must fault in.
std::string readTextAsset(const char* path) {
  JMFileSource* files = packagedFileSource();
  if (!files || !path || !normaliseAssetName(path)) return {};
  std::string text;
  int length = 0;
  errno = 0;
  if (!files->loadFileWithAllocator(path, &sizeTextAsset, &text, &length)) {
    // A file that is there but cannot be read now says why.
    int error = errno;
    if (error && error != ENOENT) JM_LOG_ERROR("readTextAsset %s cannot be read: %s", path, std::strerror(error));
    return {};
  }
  // The text ends at its first zero byte, as a C string does.
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string decodeTemp(const char* text) { return urlDecode(text ? text : ""); }

void showAlertOnJsException(bool show) { __JSRun::setShowAlert(show); }

void reportException(JSValueRef exception, bool callHook) { __JSRun::OutputException(exception, callHook); }

// The digest of an ArrayBuffer's or a view's bytes. Anything else (a text
// too, whatever its size) is refused with '' and a warning.
std::string calcmd5(JSValueRef buffer) {
  void* bytes = nullptr;
  size_t length = 0;
  JSContextRef ctx = currentJSContext();
  if (!ctx) return {};
  if (!getJSArrayBufferData(ctx, buffer, &bytes, &length)) {
    JM_LOG_WARN("calcmd5 refused: it takes an ArrayBuffer or a typed array");
    return {};
  }
  unsigned char digest[16];
  md5Digest(digest, bytes, length);
  return md5ToHex(digest);
}

namespace {

// A JPEG quality from 0 to 1 as a canvas takes it; the engine's own 80 for
// anything outside (0, 1].
int32_t jpegQuality(float quality) {
  return quality > 0.0f && quality <= 1.0f ? static_cast<int32_t>(std::lround(quality * 100.0f)) : 80;
}

// The pixels of a request, flipped when asked; false (with a warning) for
// a request that does not fit.
bool pictureOf(const char* type, float quality, JSValueRef pixels, int32_t width, int32_t height, bool flip,
               JSPixelExport::Picture& picture) {
  void* bytes = nullptr;
  size_t length = 0;
  JSContextRef ctx = currentJSContext();
  if (!ctx || !getJSArrayBufferData(ctx, pixels, &bytes, &length) || !bytes ||
      !pixelRequestFits(length, width, height)) {
    JM_LOG_WARN("morixToBase64 refused %dx%d pixels in %zu bytes", width, height, length);
    return false;
  }
  auto* rgba = static_cast<uint8_t*>(bytes);
  if (flip) flipRowsVertically(rgba, width * 4, height);
  picture.rgba = rgba;
  picture.length = length;
  picture.width = width;
  picture.height = height;
  picture.jpeg = type && strcmp(type, "image/jpeg") == 0;
  picture.quality = jpegQuality(quality);
  return true;
}

} // namespace

JSValueRef pixelsToDataUrl(const char* type, float quality, JSValueRef pixels, int32_t width,
                           int32_t height, bool flip) {
  JSContextRef ctx = currentJSContext();
  JSPixelExport::Picture picture;
  JSValueRef url = pictureOf(type, quality, pixels, width, height, flip, picture)
                       ? JSPixelExport::dataUrl(ctx, picture)
                       : nullptr;
  return url && !JSValueIsNull(ctx, url) ? url : makeJSString(ctx, "data:");
}

JSValueRef morixToBase64(const char* type, float quality, JSValueRef pixels, int32_t width,
                         int32_t height) {
  return pixelsToDataUrl(type, quality, pixels, width, height, false);
}

JSValueRef morixToBase64FlipY(const char* type, float quality, JSValueRef pixels, int32_t width,
                        int32_t height) {
  return pixelsToDataUrl(type, quality, pixels, width, height, true);
}

JSValueRef encodePixels(const char* type, float quality, JSValueRef pixels, int32_t width,
                        int32_t height) {
  JSContextRef ctx = currentJSContext();
  JSPixelExport::Picture picture;
  if (!pictureOf(type, quality, pixels, width, height, false, picture)) return JSValueMakeNull(ctx);
  return JSPixelExport::bytes(ctx, picture);
}

} // namespace JMEngineGlobals

} // namespace zelo
