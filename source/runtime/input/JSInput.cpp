/*
 * Host calls either post a task that captures its data by value or, for touches in queue mode,
 * append to m_filling under the mutex. On the script thread the static deliver functions turn the
 * data into script values and call the runtime's handler slots. Posted work is dropped when there
 * is no runtime or command target.
 */
#include "JSInput.h"

#include "JMClock.h"
#include "JMIGLRender.h"
#include "JMScriptRuntime.h"
#include "JMHandlerCall.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cstring>
#include <memory>

namespace zelo {

namespace {

constexpr size_t kReservedTouches = 64;

// Posts through the runtime's current command target; dropped without one.
template <typename Task>
bool postToScript(Task&& task) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  if (!target) return false;
  target->postToScriptThread(std::forward<Task>(task));
  return true;
}

// Null without a runtime, which the callers test before calling the slot.
JSValueSlot* handler(JMScriptRuntime::Slot which) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? &runtime->slot(which) : nullptr;
}

} // namespace

JSInput* JSInput::getInstance() {
  // Allocated and not deleted, so it stays usable while statics are destroyed at exit.
  static JSInput* input = new JSInput();
  return input;
}

JSInput::JSInput() {
  m_filling.reserve(kReservedTouches);
  m_emptying.reserve(kReservedTouches);
}

bool JSInput::onInputEvent(const inputEvent& event) {
  if (event.type > kMaxInputEventType) return false;
  if (event.type >= 1 && event.type <= 5 && m_queueMode) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_filling.push_back({event.action, event.touchId, event.x, event.y, event.value1 != 0});
    return true;
  }
  if (event.type == 1 || event.type == 2) {
    if (auto render = currentRender()) render->setLastTouchTime(tmGetCurms());
  }
  // True means the type was accepted; a post dropped for want of a target still gives true.
  postToScript([event] { deliver(event); });
  return true;
}

const std::vector<JSInput::QueuedTouch>& JSInput::swapTouchQueue() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Cleared before the swap, so touches already handed out do not return to m_filling; both
  // vectors keep their capacity. The returned reference is read without the lock and holds until
  // the next call empties it.
  m_emptying.clear();
  m_emptying.swap(m_filling);
  return m_emptying;
}

void JSInput::deliver(const inputEvent& event) {
  JSContextRef ctx = currentJSContext();
  if (!ctx) return;
  // One byte longer than the field, so a name that fills it is still terminated.
  char text[sizeof event.name + 1];
  memcpy(text, event.name, sizeof event.name);
  text[sizeof event.name] = 0;
  JSValueRef name = makeJSString(ctx, text);
  auto number = [ctx](int32_t v) { return jsValueFromInt(ctx, v); };
  // The type picks the handler and its argument order: type 12 goes to the key handler as name,
  // value2, value1, 0. Types outside the three ranges, such as 14, call nothing.
  if (event.type >= 1 && event.type <= 5) {
    if (auto* slot = handler(JMScriptRuntime::kTouch))
      callHandler(*slot, {number(event.action), number(event.touchId), name, number(event.x),
                          number(event.y), jsValueFromBool(ctx, event.value1 != 0)});
  } else if (event.type >= 6 && event.type <= 11) {
    if (auto* slot = handler(JMScriptRuntime::kMouse))
      callHandler(*slot, {number(event.action), name, number(event.x), number(event.y),
                          number(event.value3)});
  } else if (event.type == 12 || event.type == 13) {
    if (auto* slot = handler(JMScriptRuntime::kKey))
      callHandler(*slot, {name, number(event.value2), number(event.value1), number(0)});
  }
}

bool JSInput::onDeviceMotion(const DeviceMotionEvent& event) {
  if (event.type > kMaxInputEventType) return false;
  postToScript([event] { deliverMotion(event); });
  return true;
}

void JSInput::deliverMotion(const DeviceMotionEvent& event) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  // The ten floats go in as raw bits, before the handler is called so that it finds this event's
  // values; with no buffer it is called all the same.
  if (uint32_t* words = runtime->motionBuffer()) {
    const float values[JMScriptRuntime::kMotionValues] = {
        event.acceleration[0], event.acceleration[1], event.acceleration[2],
        event.accelerationIncludingGravity[0], event.accelerationIncludingGravity[1],
        event.accelerationIncludingGravity[2], event.rotationRate[0], event.rotationRate[1],
        event.rotationRate[2], event.interval};
    memcpy(words, values, sizeof values);
  }
  runtime->slot(JMScriptRuntime::kDeviceMotion).callWithCStr("devicemotion");
}

void JSInput::onDeviceOrientation(const DeviceOrientationEvent& event) {
  postToScript([event] { deliverOrientation(event); });
}

void JSInput::deliverOrientation(const DeviceOrientationEvent& event) {
  JSContextRef ctx = currentJSContext();
  // Shares the motion slot; the name passed first tells the two kinds apart.
  auto* slot = handler(JMScriptRuntime::kDeviceMotion);
  if (!ctx || !slot) return;
  callHandler(*slot, {makeJSString(ctx, "deviceorientation"), jsValueFromDouble(ctx, event.alpha),
                      jsValueFromDouble(ctx, event.beta), jsValueFromDouble(ctx, event.gamma)});
}

void JSInput::captureScreenCallback(unsigned char* pixels, int length, int width, int height) {
  // Owned from the first line, so delete[] runs even when the post is dropped; otherwise the
  // task's copy keeps the pixels until it has run.
  std::shared_ptr<unsigned char[]> owned(pixels);
  if (length < 0) length = 0;
  postToScript([owned, length, width, height] {
    JSContextRef ctx = currentJSContext();
    auto* slot = handler(JMScriptRuntime::kCapture);
    if (!ctx || !slot) return;
    JSValueRef buffer = createJSArrayBuffer(owned.get(), static_cast<size_t>(length));
    callHandler(*slot, {buffer, jsValueFromInt(ctx, width), jsValueFromInt(ctx, height)});
  });
}

} // namespace zelo
