/*
 * Runs script-started downloads whose results cross from download threads to the script thread.
 * Each download gets a handle that its callbacks capture; they post tasks through the current
 * command target, and a task checks that the handle is neither freed nor of an older epoch before
 * it calls a script function. The completion task then frees the handle. Handles whose completion
 * was lost are collected when the next epoch begins.
 */
#include "JSDownloadGlobals.h"

#include "IMorixThreadCmdMgr.h"
#include "JMDownloadMgr.h"
#include "JMFsSandbox.h"
#include "JMLog.h"
#include "JSCGlobal.h"
#include "JSDownloadHandle.h"
#include "JSTlsData.h"

#include <list>

namespace zelo {

namespace {

// Raised on the script thread, and read on download threads too by the progress callback, hence
// atomic.
std::atomic<uint64_t> scriptEpoch{0};
std::atomic<IMorixThreadCmdMgr*> scriptTarget{nullptr};
// Script thread only.
std::list<JSDownloadHandlePtr> liveHandles;
// Incremented before use, so the first handle gets 1 and 0 is not handed out.
double nextHandleId = 0;

bool isCurrent(const JSDownloadHandle& handle) { return handle.epoch == scriptEpoch.load(); }

// A handle of an earlier context: its context and the values it protected
// are gone, so nothing is unprotected.
void freeHandle(const JSDownloadHandlePtr& handle) {
  if (handle->freed) return;
  handle->freed = true;
  if (isCurrent(*handle)) {
    delete handle->wrapper;
  } else {
    // The wrapper is deleted with no current context set, so its clean-up cannot act on the new
    // page's context; the running context is put back straight after.
    JSGlobalContextRef context = currentJSContext();
    __TlsData::GetInstance().setContext(nullptr);
    delete handle->wrapper;
    __TlsData::GetInstance().setContext(context);
  }
  handle->wrapper = nullptr;
  liveHandles.remove(handle);
}

JSDownloadHandlePtr makeHandle(JSValueRef first, JSValueRef second) {
  auto handle = std::make_shared<JSDownloadHandle>();
  handle->wrapper = new JSFuncWrapper(first, second);
  handle->epoch = scriptEpoch.load();
  handle->id = ++nextHandleId;
  liveHandles.push_back(handle);
  return handle;
}

// Thread: any (download threads).
void postToScript(IMorixThreadCmdMgr::Task task) {
  // Without a target the task is dropped, which is why completions mark their handle as ended
  // before posting.
  if (IMorixThreadCmdMgr* target = scriptTarget.load()) target->postToScriptThread(task);
}

// A true answer from the script's progress function only sets the stop flag. The download thread
// sees it at its next progress report, so at least one more report comes before the download is
// told to stop.
void progressTask(const JSDownloadHandlePtr& handle, unsigned int total, unsigned int received, float speed) {
  if (handle->freed || !isCurrent(*handle)) return;
  JSValueSlot& slot = handle->wrapper->first();
  if (!slot.callWithProgress(total, received, speed)) return;
  JSValueRef answer = slot.result();
  JSGlobalContextRef context = currentJSContext();
  handle->wrapper->setStop(answer && context && JSValueToBoolean(context, answer));
}

DownloadProgressFn progressFor(const JSDownloadHandlePtr& handle) {
  // Thread: the download thread; the wrapper lives until the completion task.
  return [handle](unsigned int total, unsigned int received, float speed) {
    // Answers 1 to end the transfer, either because the script asked for it or because its context
    // has been replaced.
    if (handle->wrapper->shouldStop() || !isCurrent(*handle)) return 1;
    postToScript([handle, total, received, speed] { progressTask(handle, total, received, speed); });
    return 0;
  };
}

// The script function is called first, since freeing the handle deletes the wrapper that holds it.
// For a handle of an older epoch only the freeing happens.
void completeBigFile(const JSDownloadHandlePtr& handle, int code, int status) {
  if (handle->freed) return;
  if (isCurrent(*handle)) handle->wrapper->second().callWithInts(code, status);
  freeHandle(handle);
}

void completeHeader(const JSDownloadHandlePtr& handle, int code, int status, const std::shared_ptr<std::string>& text) {
  if (handle->freed) return;
  if (isCurrent(*handle)) {
    // An empty answer has no text, and the script function then gets just the two numbers.
    if (text) handle->wrapper->second().callWithIntsAndCStr(code, status, text->c_str());
    else handle->wrapper->second().callWithInts(code, status);
  }
  freeHandle(handle);
}

} // namespace

double jsDownloadBigFile(const char* url, const char* localPath, JSValueRef onProgress, JSValueRef onComplete,
                         int32_t, int32_t timeout) {
  JSDownloadHandlePtr handle = makeHandle(onProgress, onComplete);
  auto local = JMFsSandbox::check("JSDownloadGlobals::downloadBigFile", localPath, JMFsSandbox::Access::Write);
  if (!local) {
    // As a file that cannot be opened: the script still hears back.
    postToScript([handle] { completeBigFile(handle, 52, 0); });
    return handle->id;
  }
  auto onDone = [handle](JMBuffer&, const std::string&, const std::string&, int code, int status,
                         const std::string&) {
    // Set before posting: if the target drops the task, the next epoch can still recognise the
    // handle as finished and free it.
    handle->ended = true;
    postToScript([handle, code, status] { completeBigFile(handle, code, status); });
  };
  JMDownloadMgr::getInstance()->downloadBigFile(url, local->c_str(), progressFor(handle), onDone, 0, timeout);
  // The local shared pointer keeps the handle readable here even if its completion has already run
  // and freed the wrapper.
  return handle->id;
}

double jsDownloadGetHeader(const char* url, JSValueRef onComplete, int32_t, int32_t timeout) {
  // The function fills both slots, but only the second is called, as a header request reports no
  // progress.
  JSDownloadHandlePtr handle = makeHandle(onComplete, onComplete);
  auto onDone = [handle](JMBuffer& data, const std::string&, const std::string&, int code, int status,
                         const std::string&) {
    handle->ended = true;
    std::shared_ptr<std::string> text;
    if (data.length() >= 1) text = std::make_shared<std::string>(data.chars(), static_cast<size_t>(data.length()));
    postToScript([handle, code, status, text] { completeHeader(handle, code, status, text); });
  };
  JMDownloadMgr::getInstance()->downloadGetHeader(url, onDone, 0, timeout);
  return handle->id;
}

// Raising the epoch turns every existing handle stale. Those still downloading stay in the list,
// because their download thread may still read the wrapper, and are freed by their own completion
// through the new target.
void beginDownloadScriptEpoch(IMorixThreadCmdMgr* target) {
  scriptEpoch.fetch_add(1);
  scriptTarget = target;
  // Downloads of earlier contexts that already ended may have had their
  // completion dropped with the old command target: free them now.
  std::list<JSDownloadHandlePtr> stale;
  // Collected into a second list first, because freeHandle removes entries from liveHandles and
  // would break this loop.
  for (const auto& handle : liveHandles)
    if (!isCurrent(*handle) && handle->ended.load()) stale.push_back(handle);
  for (const auto& handle : stale) freeHandle(handle);
}

// Only the "downloadBigFile" branch starts an epoch. Starting one for each name would make a
// context's handles stale if they were created between the two registrations.
bool registerDownloadGlobal(const char* name, IMorixThreadCmdMgr* target) {
  std::string wanted = name ? name : "";
  if (wanted == "downloadBigFile") {
    beginDownloadScriptEpoch(target);
    JSCGlobal::getInstance().addFunction("downloadBigFile", &jsDownloadBigFile);
    return true;
  }
  if (wanted == "downloadGetHeader") {
    JSCGlobal::getInstance().addFunction("downloadGetHeader", &jsDownloadGetHeader);
    return true;
  }
  return false;
}

void registerDownloadGlobals(IMorixThreadCmdMgr* target) {
  registerDownloadGlobal("downloadBigFile", target);
  registerDownloadGlobal("downloadGetHeader", target);
}

int liveDownloadHandles() { return static_cast<int>(liveHandles.size()); }

} // namespace zelo
