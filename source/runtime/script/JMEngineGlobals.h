#pragma once
// The native functions behind the engine's script globals (all but the
// file and download ones, which their layer provides). Thread: script.
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>
#include <string>

namespace zelo {

namespace JMEngineGlobals {

void ignoreValue(JSValueRef value);
double tmGetCurmsGlobal();
// The browser layer's frame handler, when the page asks for no animation
// frame: no frames for ms (negative: until something wakes them) while
// draw is still the draw handler. wakeFrames ends such a rest.
bool restFrames(double ms, JSValueRef draw);
void wakeFrames();
void reloadJS();
JSValueRef getExePath();
int32_t getInnerHeight();
int32_t getInnerWidth();
int32_t getDevicePixelRatio();
void alert(const char* text);
void print(const char* text);
void PerfShow(float value);
// colour is 0xAARRGGBB as a script number, taken modulo 2^32 as the
// script's own bit operations do (0xFF0000FF and 0xFF0000FF | 0 alike).
void PerfAddData(int32_t id, double colour, float scale, float extra);
void PerfUpdateDt(int32_t id, float value);
std::string readTextAsset(const char* path);
std::string decodeTemp(const char* text);
void showAlertOnJsException(bool show);
// Reports a value the script caught as an uncaught exception is reported,
// and goes on: the browser layer's listeners throw without ending a
// dispatch. callHook false leaves "morix.onerror" out.
void reportException(JSValueRef exception, bool callHook);
std::string calcmd5(JSValueRef buffer);
JSValueRef morixToBase64(const char* type, float quality, JSValueRef pixels, int32_t width,
                         int32_t height);
JSValueRef morixToBase64FlipY(const char* type, float quality, JSValueRef pixels, int32_t width,
                              int32_t height);
// The encoded picture's bytes for a blob, charged to the memory budget
// until collected; null for a request that does not fit or has no room.
JSValueRef encodePixels(const char* type, float quality, JSValueRef pixels, int32_t width,
                        int32_t height);

// Shared by both forms: "data:" for a request that does not fit, or that
// the memory budget has no room for. A JPEG takes quality from 0 to 1 (80
// in a hundred outside that).
JSValueRef pixelsToDataUrl(const char* type, float quality, JSValueRef pixels, int32_t width,
                           int32_t height, bool flip);

} // namespace JMEngineGlobals

} // namespace zelo
