/*
 * Takes a held body from the script, has its pieces read on the image worker, then posts to the
 * script thread, where the string is made and passed to the global callback under the same id.
 * Both steps share the body through one shared pointer and run one after the other, so it needs no
 * lock.
 */
#include "JSTextLater.h"

#include "IMorixThreadCmdMgr.h"
#include "JMMorix.h"
#include "JMScriptRuntime.h"
#include "JMWorkerThread.h"
#include "JSHeldBody.h"
#include "JSRun.h"
#include "JSTextBody.h"
#include "JSTlsData.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace zelo {

namespace {

// The first id is 0 + 1 = 1, which leaves 0 free to mean that nothing was started.
std::atomic<uint64_t> lastId{0};

void answer(JSContextRef ctx, double id, JSValueRef made) {
  JSStringRef name = JSStringCreateWithUTF8CString("_morixTextMade");
  JSValueRef receiver = JSObjectGetProperty(ctx, JSContextGetGlobalObject(ctx), name, nullptr);
  JSStringRelease(name);
  JSObjectRef function = receiver && JSValueIsObject(ctx, receiver) ? JSValueToObject(ctx, receiver, nullptr) : nullptr;
  if (!function || !JSObjectIsFunction(ctx, function)) return;
  JSValueRef args[] = {JSValueMakeNumber(ctx, id), made};
  JSValueRef exception = nullptr;
  JSObjectCallAsFunction(ctx, function, nullptr, 2, args, &exception);
  if (exception) __JSRun::OutputException(exception);
}

// Thread: script.
void finish(double id, JSTextBody& body) {
  JSContextRef ctx = currentJSContext();
  // Without a current context there is no one to answer, so the text is not made.
  if (!ctx) return;
  JSChargedText::Made text = body.make(ctx);
  JSValueRef pair[] = {text.string, text.charge};
  answer(ctx, id, text.string ? JSObjectMakeArray(ctx, 2, pair, nullptr) : JSValueMakeNull(ctx));
}

} // namespace

JSValueRef JSTextLater::callback(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t count, const JSValueRef args[],
                                 JSValueRef*) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  IMorixThreadCmdMgr* target = runtime ? runtime->commandTarget() : nullptr;
  std::shared_ptr<unsigned char[]> bytes;
  size_t length = 0;
  // take is tested last, so the body is not taken from its handle when there is no target to
  // answer through.
  if (!target || count < 1 || !JSHeldBody::take(ctx, args[0], bytes, length)) return JSValueMakeNumber(ctx, 0);
  auto body = std::make_shared<JSTextBody>(std::move(bytes), length);
  double id = static_cast<double>(lastId.fetch_add(1) + 1);
  JMWorkerThread* worker = imageDecodeWorker();
  auto work = [target, id, body] {
    body->readPieces();
    target->postToScriptThread([id, body] { finish(id, *body); });
  };
  if (worker && worker->isStarted()) worker->post(work);
  else work();
  return JSValueMakeNumber(ctx, id);
}

} // namespace zelo
