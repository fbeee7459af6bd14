/*
 * Binds the script global "webglPlus" to native code: defineJSClasses() registers the file-local
 * callbacks by name and exports the shared JSWebGLPlus object. A callback checks its argument
 * count, converts the arguments and hands them to the module object, JSArrayBufferOps, a keyframe
 * list or JMSkinningMath. The uniform uploads first go through uploadStream(), which settles the
 * script's pending GL commands and tells by its result whether to encode the upload or run it
 * directly. Bad input is answered with undefined, null, false or 0, in some cases after a log
 * line; no callback sets a script exception.
 */
#include "JSWebGLPlus.h"

#include <cstring>

#include "JMCommandBuffer.h"
#include "JMGLCommandCodes.h"
#include "JMIGLRender.h"
#include "JMKeyframeNodeList.h"
#include "JMLog.h"
#include "JMScriptBytes.h"
#include "JMScriptRuntime.h"
#include "JMSkinningMath.h"
#include "JMSystemConfig.h"
#include "JMWebGLPlus.h"
#include "JSArrayBufferOps.h"
#include "JSArrayBufferRef.h"
#include "JSCClass.h"
#include "JSFloatArrayKeyframe.h"
#include "JSFloatKeyframe.h"
#include "JSKeyframeNode.h"
#include "JSKeyframeNodeList.h"
#include "JSValueConvert.h"
#include "JSWebGLPlusClassStyle.h"

namespace zelo {

namespace {

// Created by the first getInstance() and reset by the destructor. There is no lock, so both must
// stay on the script thread.
JSWebGLPlus* g_scriptWebGLPlus = nullptr;

// The matrix upload commands by rows, from 2.
constexpr uint32_t kUniformMatrixExCommands[] = {glcmd::uniformMatrix2fvEx, glcmd::uniformMatrix3fvEx,
                                                 glcmd::uniformMatrix4fvEx};

JSValueRef undefinedOf(JSContextRef ctx) { return JSValueMakeUndefined(ctx); }

// Thread mode 2: the stream the upload joins, after the script's pending GL
// commands. Mode 1: the pending commands run now; null, the upload follows.
JMCommandBuffer* uploadStream() {
  // A non-null result means the caller must write one complete record, command code first and then
  // its operands; null means it calls the module itself.
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (JMSystemConfig::getInstance().threadMode == 2) {
    if (!runtime) return nullptr;
    // Flushing has to come before the stream is handed out: a draw the script issued before the
    // upload would otherwise be placed after it and run with the new uniforms.
    runtime->flushRootCommandEncoder();
    return &runtime->commandBuffer();
  }
  // With no current render there are no commands to run here, and the caller goes straight on to
  // its upload.
  if (auto render = currentRender()) render->runScriptCommands();
  return nullptr;
}

// Views a script value as bytes. The output is filled in even when the read fails, so callers must
// go by the return value and not by the pointer or length.
bool scriptBytes(JSContextRef ctx, JSValueRef value, JMBytes& bytes) {
  JMScriptBytes read;
  bool ok = JMScriptBytes::read(ctx, value, read);
  bytes.data = static_cast<unsigned char*>(read.data);
  bytes.byteLength = read.byteLength;
  return ok;
}

// Reads the array arguments in order; logs the first that is not an
// ArrayBuffer or typed array.
bool scriptArrays(JSContextRef ctx, const JSValueRef argv[], JMBytes* out, size_t count,
                  const char* const messages[]) {
  // argv, out and messages run in parallel and must each hold count entries; callers compare argc
  // first, because nothing here does. Entries of out past a failing argument keep their initial
  // value.
  for (size_t i = 0; i < count; ++i) {
    if (!scriptBytes(ctx, argv[i], out[i])) {
      logError("%s", messages[i]);
      return false;
    }
  }
  return true;
}

JSValueRef uploadShaderUniforms(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                const JSValueRef argv[], JSValueRef*) {
  if (argc < 2) return undefinedOf(ctx);
  int32_t commandId = jsValueToInt(ctx, argv[0]);
  int32_t dataId = jsValueToInt(ctx, argv[1]);
  // The ids travel as plain int32 words in the order command code, command id, data id. The data
  // itself is looked up by id when the upload runs.
  if (JMCommandBuffer* stream = uploadStream()) {
    stream->appendInt32(glcmd::uploadShaderUniforms);
    stream->appendInt32(commandId);
    stream->appendInt32(dataId);
  } else {
    JMWebGLPlus::getInstance()->uploadShaderUniforms(commandId, dataId);
  }
  return undefinedOf(ctx);
}

JSValueRef uploadShaderUniformsBuffer(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                      const JSValueRef argv[], JSValueRef*) {
  if (argc < 2) return undefinedOf(ctx);
  int32_t commandId = jsValueToInt(ctx, argv[0]);
  JMBytes data;
  // The array is checked before uploadStream(), so a refused argument leaves the pending GL
  // commands neither flushed nor run.
  if (!scriptBytes(ctx, argv[1], data)) return undefinedOf(ctx);
  if (JMCommandBuffer* stream = uploadStream()) {
    // The upload reads whole data words only.
    uint32_t length = static_cast<uint32_t>(data.count(4)) * 4;
    // The byte length precedes the bytes so that the reader knows where the record ends. It is the
    // rounded length, not the array's own: 10 bytes are announced and written as 8. The direct
    // path below passes the unrounded length.
    stream->appendInt32(glcmd::uploadShaderUniformsBuffer);
    stream->appendInt32(commandId);
    stream->appendInt32(static_cast<int32_t>(length));
    // An array shorter than one word gives length 0; the record then consists of its three leading
    // words and no data is appended.
    if (length) stream->append(data.data, length);
  } else {
    JMWebGLPlus::getInstance()->uploadShaderUniformsBuffer(commandId, data.data, data.byteLength);
  }
  return undefinedOf(ctx);
}

// One body serves the three matrix sizes. Rows must be 2, 3 or 4, since it also picks the command
// from the table: Rows 3 reads entry 3 - 2 = 1, uniformMatrix3fvEx.
template <int32_t Rows>
JSValueRef uniformMatrixEx(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                           const JSValueRef argv[], JSValueRef*) {
  if (argc < 3) return undefinedOf(ctx);
  uint32_t location = jsValueToUInt(ctx, argv[0]);
  bool transpose = jsValueToBool(ctx, argv[1]);
  int32_t bufferId = jsValueToInt(ctx, argv[2]);
  if (JMCommandBuffer* stream = uploadStream()) {
    stream->appendInt32(kUniformMatrixExCommands[Rows - 2]);
    // The stream holds signed words, so the unsigned location is cast for the trip; the reader has
    // to turn it back into a uint32.
    stream->appendInt32(static_cast<int32_t>(location));
    stream->appendInt32(transpose ? 1 : 0);
    stream->appendInt32(bufferId);
    return undefinedOf(ctx);
  }
  JMWebGLPlus* module = JMWebGLPlus::getInstance();
  if (Rows == 2) module->uniformMatrix2fvEx(location, transpose, bufferId);
  else if (Rows == 3) module->uniformMatrix3fvEx(location, transpose, bufferId);
  else module->uniformMatrix4fvEx(location, transpose, bufferId);
  return undefinedOf(ctx);
}

JSValueRef createArrayBufferRef(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                const JSValueRef argv[], JSValueRef*) {
  if (argc < 4) return JSValueMakeNull(ctx);
  // The arguments are the buffer value, an int, a bool and another int. A null result means the
  // reference was refused, and script sees null rather than an empty object.
  auto ref = JSArrayBufferOps::createArrayBufferRef(ctx, argv[0], jsValueToInt(ctx, argv[1]),
                                                    jsValueToBool(ctx, argv[2]),
                                                    jsValueToInt(ctx, argv[3]));
  if (!ref) return JSValueMakeNull(ctx);
  // release() gives up this function's ownership: from here on the native reference belongs to the
  // wrapping step, and ref must not be used again.
  JSObjectRef object = JSCClass<JSArrayBufferRef>::getInstance().wrapNew(ctx, ref.release(), nullptr);
  return object ? object : JSValueMakeNull(ctx);
}

JSValueRef updateArrayBufferRef(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                const JSValueRef argv[], JSValueRef*) {
  if (argc < 3) return JSValueMakeBoolean(ctx, false);
  // Script gets the operation's own success flag, so false stands both for too few arguments and
  // for an update that was refused.
  return JSValueMakeBoolean(ctx, JSArrayBufferOps::updateArrayBufferRef(
                                     ctx, jsValueToInt(ctx, argv[0]), jsValueToBool(ctx, argv[1]),
                                     argv[2]));
}

JSValueRef syncArrayBufferDataToRuntime(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                        const JSValueRef argv[], JSValueRef*) {
  if (argc < 3) return JSValueMakeBoolean(ctx, false);
  return JSValueMakeBoolean(ctx, JSArrayBufferOps::syncArrayBufferDataToRuntime(
                                     ctx, jsValueToInt(ctx, argv[0]), jsValueToBool(ctx, argv[1]),
                                     argv[2]));
}

JSValueRef evaluateClipDatasRealTime(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                     const JSValueRef argv[], JSValueRef*) {
  if (argc < 5) return undefinedOf(ctx);
  JMBytes cursors;
  if (!scriptBytes(ctx, argv[2], cursors)) {
    logError("evaluateClipDatasRealTime index type error");
    return undefinedOf(ctx);
  }
  // A value that is no object at all returns without a log line, while an object of another class
  // is reported below.
  if (!JSValueIsObject(ctx, argv[0])) return undefinedOf(ctx);
  JSKeyframeNodeList* list = JSCClass<JSKeyframeNodeList>::nativeOf(ctx, argv[0]);
  if (!list) {
    logError("evaluateClipDatasRealTime nodes type error");
    return undefinedOf(ctx);
  }
  float time = jsValueToFloat(ctx, argv[1]);
  bool additive = jsValueToBool(ctx, argv[3]);
  // Cursors are int16 words of the script's array, which may sit at any
  // byte: an odd start is refused rather than read misaligned.
  if (reinterpret_cast<uintptr_t>(cursors.data) % alignof(int16_t) != 0) {
    logError("evaluateClipDatasRealTime index type error");
    return undefinedOf(ctx);
  }
  // count(2) turns the byte length into whole int16 cursors, so 7 bytes give 3 and the last byte
  // is left out. The pointer is not const: the evaluation works on the cursor array in place.
  list->evaluateClipDatasRealTime(reinterpret_cast<int16_t*>(cursors.data), cursors.count(2),
                                  additive, time);
  return undefinedOf(ctx);
}

JSValueRef updateAnimationNodeWorldMatix(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                         const JSValueRef argv[], JSValueRef*) {
  static const char* const kMessages[] = {
      "updateAnimationNodeWorldMatix postion error", "updateAnimationNodeWorldMatix rotateion error",
      "updateAnimationNodeWorldMatix scaling error",
      "updateAnimationNodeWorldMatix parent index error",
      "updateAnimationNodeWorldMatix world marix error"};
  // The order of the messages is the order of the arguments, which is also the order the math
  // function takes them in. The argc test must stay to the left of scriptArrays(), which reads
  // argv[0] to argv[4] unchecked.
  JMBytes a[5];
  if (argc < 5 || !scriptArrays(ctx, argv, a, 5, kMessages)) return JSValueMakeBoolean(ctx, false);
  return JSValueMakeBoolean(ctx,
                            JMSkinningMath::updateAnimationNodeWorldMatix(a[0], a[1], a[2], a[3], a[4]));
}

JSValueRef computeSubSkinnedData(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc,
                                 const JSValueRef argv[], JSValueRef*) {
  static const char* const kMessages[] = {
      "computeSubSkinnedDataNative world matrix error",
      "computeSubSkinnedDataNative world matrix index error",
      "computeSubSkinnedDataNative inverse bind poses error",
      "computeSubSkinnedDataNative bone indices error",
      "computeSubSkinnedDataNative bind pose indices error",
      "computeSubSkinnedDataNative data error"};
  JMBytes a[6];
  // Too few arguments give false without a log line; a wrong type gives false and logs the message
  // at that argument's index.
  if (argc < 6 || !scriptArrays(ctx, argv, a, 6, kMessages)) return JSValueMakeBoolean(ctx, false);
  return JSValueMakeBoolean(ctx,
                            JMSkinningMath::computeSubSkinnedData(a[0], a[1], a[2], a[3], a[4], a[5]));
}

JSValueRef culling(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc, const JSValueRef argv[],
                   JSValueRef*) {
  static const char* const kMessages[] = {"culling culling frustum error",
                                          "culling culling buffer error",
                                          "culling culling buffer indices error"};
  JMBytes a[3], results;
  if (argc < 5 || !scriptArrays(ctx, argv, a, 3, kMessages)) return JSValueMakeNumber(ctx, 0);
  // The result array is read apart from the first three because the object count sits between them
  // at argv[3]. It is the array the culling writes to, and the returned number is what culling()
  // reports.
  if (!scriptBytes(ctx, argv[4], results)) {
    logError("culling result error");
    return JSValueMakeNumber(ctx, 0);
  }
  int32_t count = jsValueToInt(ctx, argv[3]);
  return JSValueMakeNumber(ctx, JMSkinningMath::culling(count, a[0], a[1], a[2], results));
}

} // namespace

// The object is made on first use and again after an earlier one was destroyed, so callers should
// not keep the pointer across a context reset.
JSWebGLPlus* JSWebGLPlus::getInstance() {
  if (!g_scriptWebGLPlus) g_scriptWebGLPlus = new JSWebGLPlus();
  return g_scriptWebGLPlus;
}

JSWebGLPlus::~JSWebGLPlus() {
  // The constructor is public, so another instance may exist; comparing with this keeps its
  // destruction from clearing the shared pointer.
  if (g_scriptWebGLPlus == this) g_scriptWebGLPlus = nullptr;
}

void JSWebGLPlus::defineJSClasses() {
  auto& cls = JSCClass<JSWebGLPlus>::getInstance();
  // The style and the functions are set on the class before the object is exported, so the global
  // is complete when script first sees it.
  cls.setStyle(kWebGLPlusClassStyle);
  cls.addFunction("uploadShaderUniforms", uploadShaderUniforms);
  cls.addFunction("uploadShaderUniformsBuffer", uploadShaderUniformsBuffer);
  cls.addFunction("uniformMatrix2fvEx", uniformMatrixEx<2>);
  cls.addFunction("uniformMatrix3fvEx", uniformMatrixEx<3>);
  cls.addFunction("uniformMatrix4fvEx", uniformMatrixEx<4>);
  cls.addFunction("createArrayBufferRef", createArrayBufferRef);
  cls.addFunction("updateArrayBufferRef", updateArrayBufferRef);
  cls.addFunction("syncArrayBufferDataToRuntime", syncArrayBufferDataToRuntime);
  cls.addFunction("evaluateClipDatasRealTime", evaluateClipDatasRealTime);
  cls.addFunction("updateAnimationNodeWorldMatix", updateAnimationNodeWorldMatix);
  cls.addFunction("computeSubSkinnedData", computeSubSkinnedData);
  cls.addFunction("culling", culling);
  cls.exportAsGlobalObject("webglPlus", getInstance());
  // These classes belong to the same setup: createArrayBufferRef() wraps its result in
  // JSArrayBufferRef, and evaluateClipDatasRealTime() accepts a JSKeyframeNodeList.
  JSArrayBufferRef::defineJSClass();
  JSFloatKeyframe::defineJSClass();
  JSFloatArrayKeyframe::defineJSClass();
  JSKeyframeNode::defineJSClass();
  JSKeyframeNodeList::defineJSClass();
}

} // namespace zelo
