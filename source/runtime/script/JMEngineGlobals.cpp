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

// JPEG keeps no alpha: as a browser does, straight RGBA pixels are put
// onto opaque black first. The script's pixels stay as they are; a picture
// with nothing see-through is encoded from them directly.
const uint8_t* ontoBlack(const uint8_t* rgba, size_t length, std::vector<uint8_t>& copy) {
  size_t pixels = length / 4;
  size_t first = 0;
  while (first < pixels && rgba[first * 4 + 3] == 255) ++first;
  if (first == pixels) return rgba;
  copy.assign(rgba, rgba + length);
  for (size_t i = first; i < pixels; ++i) {
    uint8_t* p = &copy[i * 4];
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((p[c] * p[3] + 127) / 255);
    p[3] = 255;
  }
  return copy.data();
}

} // namespace

std::string pixelsToDataUrl(const char* type, float quality, JSValueRef pixels, int32_t width,
                            int32_t height, bool flip) {
  void* bytes = nullptr;
  size_t length = 0;
  JSContextRef ctx = currentJSContext();
  if (!ctx || !getJSArrayBufferData(ctx, pixels, &bytes, &length) || !bytes ||
      !pixelRequestFits(length, width, height)) {
    JM_LOG_WARN("morixToBase64 refused %dx%d pixels in %zu bytes", width, height, length);
    return "data:";
  }
  auto* rgba = static_cast<uint8_t*>(bytes);
  if (flip) flipRowsVertically(rgba, width * 4, height);
  bool jpeg = type && strcmp(type, "image/jpeg") == 0;
  std::vector<uint8_t> opaque;
  std::vector<uint8_t> encoded =
      jpeg ? encodeJPEGToMemory(width, height, 32, ontoBlack(rgba, length, opaque), length, jpegQuality(quality))
           : encodeRGBAToPNGMemory(rgba, length, width, height);
  std::string prefix = jpeg ? "data:image/jpeg;base64," : "data:image/png;base64,";
  if (encoded.empty()) return prefix;
  std::string text(base64EncodedSize(encoded.size()), '\0');
  size_t written = base64Encode(text.data(), encoded.data(), encoded.size());
  text.resize(written);
  return prefix + text;
}

std::string morixToBase64(const char* type, float quality, JSValueRef pixels, int32_t width,
                          int32_t height) {
  return pixelsToDataUrl(type, quality, pixels, width, height, false);
}

std::string morixToBase64FlipY(const char* type, float quality, JSValueRef pixels, int32_t width,
                               int32_t height) {
  return pixelsToDataUrl(type, quality, pixels, width, height, true);
}

} // namespace JMEngineGlobals

} // namespace zelo
