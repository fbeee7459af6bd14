/*
 * Runs a script's read of a File from start to end. read claims the reader, load asks the resource
 * manager for the bytes and leaves two listeners, and the ready listener inflates, copies or
 * converts the bytes before finishRead calls the handlers and frees the reader. A non-null m_file
 * marks a read in progress, and m_readSerial tells its listeners from those of earlier reads. The
 * result can be fetched only while the closing handlers run, because the state falls back to
 * kEmpty right after them.
 */
#include "JsFileReader.h"

#include "IMorixThreadCmdMgr.h"
#include "JMBodyBudget.h"
#include "JMBuffer.h"
#include "JMClock.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMResourceScrambler.h"
#include "JSCClass.h"
#include "JSChargedText.h"
#include "JSScriptError.h"
#include "JSThrow.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"
#include "JsFile.h"

#include <cstring>
#include <memory>
#include <zlib.h>

namespace zelo {

namespace {

// What a text the memory budget refuses ends with: a body's write error.
constexpr int32_t kRefusedForMemory = 23;

// Lead bytes announce up to five continuation bytes; only their count and
// form are checked.
bool isValidUtf8(const unsigned char* bytes, int32_t length) {
  // Continuation bytes still owed to the last lead byte. For E4 BD A0 it goes to 2, 1 and 0; a
  // text that ends above 0 was cut inside a character.
  int pending = 0;
  for (int32_t i = 0; i < length; ++i) {
    unsigned char b = bytes[i];
    if (pending > 0) {
      if ((b & 0xC0) != 0x80) return false;
      --pending;
    } else if (b < 0x80) {
    } else if (b == 0xFC || b == 0xFD) {
      pending = 5;
    } else if (b >= 0xF8) {
      pending = 4;
    } else if (b >= 0xF0) {
      pending = 3;
    } else if (b >= 0xE0) {
      pending = 2;
    } else if (b >= 0xC0) {
      pending = 1;
    } else {
      // A continuation byte with no lead byte before it.
      return false;
    }
  }
  return pending == 0;
}

bool hasCompressedMarker(const unsigned char* bytes, int32_t length, int32_t& declared) {
  const int32_t markerLength = static_cast<int32_t>(sizeof(kCompressedMarker) - 1);
  if (length < kCompressedPayloadOffset || std::memcmp(bytes, kCompressedMarker, markerLength) != 0)
    return false;
  // The inflated size is stored low byte first: 00 10 00 00 means 4096. A top byte of 80 or more
  // gives a negative number, which inflateIntoFile refuses.
  declared = static_cast<int32_t>(static_cast<uint32_t>(bytes[20]) | static_cast<uint32_t>(bytes[21]) << 8 |
                                  static_cast<uint32_t>(bytes[22]) << 16 |
                                  static_cast<uint32_t>(bytes[23]) << 24);
  return true;
}

} // namespace

void JsFileReader::defineJSClass() {
  auto& c = JSCClass<JsFileReader>::getInstance();
  c.addConstant("EMPTY", kEmpty);
  c.addConstant("LOADING", kLoading);
  c.addConstant("DONE", kDone);
  c.addProperty("readyState", &JsFileReader::GetReadyState);
  c.addProperty("error", &JsFileReader::GetError);
  c.addProperty("result", &JsFileReader::GetResult);
  c.addProperty("_textCharge", &JsFileReader::textCharge);
  c.addProperty("onloadstart", &JsFileReader::Get_onloadstart, &JsFileReader::Set_onloadstart);
  c.addProperty("onprogress", &JsFileReader::Get_onprogress, &JsFileReader::Set_onprogress);
  c.addProperty("onload", &JsFileReader::Get_onload, &JsFileReader::Set_onload);
  c.addProperty("onabort", &JsFileReader::Get_onabort, &JsFileReader::Set_onabort);
  c.addProperty("onerror", &JsFileReader::Get_onerror, &JsFileReader::Set_onerror);
  c.addProperty("onloadend", &JsFileReader::Get_onloadend, &JsFileReader::Set_onloadend);
  c.addProperty("sync", &JsFileReader::GetSync, &JsFileReader::SetSync);
  c.addProperty("responseType", &JsFileReader::getResponseType, &JsFileReader::setResponseType);
  c.addMethod("abort", &JsFileReader::abort);
  c.addMethod("readAsArrayBuffer", &JsFileReader::readAsArrayBuffer);
  c.addMethod("readAsText", &JsFileReader::readAsText);
  c.addMethod("readAsDataURL", &JsFileReader::readAsDataURL);
  c.addMethod("setIgnoreError", &JsFileReader::setIgnoreError);
  c.addMethod("getErrorCode", &JsFileReader::getErrorCode);
  c.addMethod("getHttpCode", &JsFileReader::getHttpResponseCode);
  c.addMethod("getSVIP", &JsFileReader::getSVIP);
  c.addMethod("setConnTimeout", &JsFileReader::setConnTimeout);
  c.addMethod("setOptTimeout", &JsFileReader::setOptTimeout);
  c.exportAsConstructor("FileReader");
}

JsFileReader::JsFileReader() { JMMemorySurvey::GetInstance()->newClass("JsFileReader", 86, this); }

JsFileReader::~JsFileReader() {
  JMMemorySurvey::GetInstance()->releaseClass("JsFileReader", this);
  // Listeners and posted tasks test a weak copy of this reference before they touch the reader, so
  // they do nothing once it is gone.
  m_callbackRef.reset();
}

// Only raises a script error; a read in progress goes on.
void JsFileReader::abort() { __JsThrow::GetInstance().raise("abort not impl"); }

void JsFileReader::readAsArrayBuffer(JSValueRef file) { read(file, true); }
void JsFileReader::readAsText(JSValueRef file) { read(file, false); }
void JsFileReader::readAsDataURL(JSValueRef file) { m_fileHolder.set(this, file); }

void JsFileReader::read(JSValueRef fileValue, bool asArrayBuffer) {
  JsFile* file = JSCClass<JsFile>::nativeOf(currentJSContext(), fileValue);
  if (!file) {
    JM_LOG_WARN("JsFileReader::read the argument is not a File");
    throwScriptError("TypeError", "FileReader: the argument is not a File");
    return;
  }
  // m_file stays set until the end of finishRead, so a read started inside onload or onloadend is
  // refused as well.
  if (m_file) {
    throwScriptError("Error", "FileReader: a read is already in progress", "InvalidStateError");
    return;
  }
  m_asArrayBuffer = asArrayBuffer ? 1 : 0;
  // Makes the listeners of earlier reads stale before this read adds its own.
  ++m_readSerial;
  // Lets go of the previous string before the new one needs memory.
  m_text.reset();
  m_textCharge.reset();
  m_file = file;
  // m_file is a plain pointer, so the holder must keep the script's File alive until the read
  // ends.
  m_fileHolder.set(this, fileValue);
  // Keeps the reader alive while only native listeners know of it; finishRead undoes this.
  protectJSObject();
  m_readyState = kLoading;
  m_onloadstart.callNoArgs();
  // Tested after onloadstart, so a handler that changes sync still affects this read.
  if (m_sync) {
    // Nothing is delivered synchronously: the read ends here, and nothing
    // keeps the two script objects alive for it.
    m_fileHolder.reset();
    m_file = nullptr;
    unprotectJSObject();
    return;
  }
  load();
}

void JsFileReader::load() {
  std::string url = m_file->isRemote() ? m_file->url() : "file:///" + m_file->url();
  JMFileResManager* manager = currentFileResManager();
  if (!manager) {
    JM_LOG_ERROR("JsFileReader::load no file-resource manager");
    finishRead(false, "NotFoundError");
    return;
  }
  JMFileRes* res = manager->getRes(url.c_str(), m_connTimeout, m_optTimeout);
  res->setQuietOnError(m_ignoreError);
  JSCallbackWeakRef weak = m_callbackRef;
  uint32_t serial = m_readSerial;
  // A listener left on a resource by an earlier read does nothing.
  res->addOnReady([this, weak, serial](JMResStateDispatcher* d) {
    // expired() must be tested first, because the other two conditions read members of a reader
    // that may no longer exist.
    if (!weak.expired() && m_file && m_readSerial == serial)
      onFileResReady(static_cast<JMFileRes*>(d));
  });
  res->addOnError([this, weak, serial](JMResStateDispatcher* d, int code) {
    if (!weak.expired() && m_file && m_readSerial == serial)
      onFileResError(static_cast<JMFileRes*>(d), code);
  });
}

// Sorts the bytes into one of four ways: compressed, array buffer, text kept as bytes
// (responseType 1) and text made into a string. Each way leads to a single finishRead, made here
// or in the helper that took over.
bool JsFileReader::onFileResReady(JMFileRes* res) {
  const unsigned char* bytes = res->data();
  int32_t length = res->length();
  // An empty resource is reported like a missing one.
  if (!bytes || length <= 0) {
    finishRead(false, "NotFoundError");
    return false;
  }
  int32_t declared = 0;
  // A marker with a declared size of 0 is not inflated; the bytes are then delivered as they are.
  if (hasCompressedMarker(bytes, length, declared) && declared != 0) {
    bool done = inflateIntoFile(bytes, length, declared);
    if (done && !m_asArrayBuffer && m_responseType != 1) {
      // takeData empties the file's block but leaves its size, which the next line still needs as
      // the text length.
      std::shared_ptr<unsigned char[]> block(m_file->takeData());
      m_pendingText = {block, block.get(), static_cast<size_t>(m_file->size())};
      finishText();
      return true;
    }
    finishRead(done, nullptr);
    return done;
  }
  if (m_asArrayBuffer) {
    // On failure storeBytes has already finished the read, so a second finishRead here would run
    // with m_file null.
    if (!storeBytes(bytes, length)) return false;
  } else if (m_responseType == 1) {
    storeText(bytes, length);
  } else {
    // takeText ends the read itself, perhaps in a later task, so finishRead must not follow here.
    takeText(res->sharedData(), bytes, length);
    return true;
  }
  finishRead(true, nullptr);
  return true;
}

// A text read as a string: made once the resource has let its bytes go (a
// posted task runs after its ready listeners), so that the bytes go before
// the string is joined and a text costs about twice its size at its peak.
void JsFileReader::takeText(std::shared_ptr<unsigned char[]> block, const unsigned char* bytes, int32_t length) {
  // May move bytes past byte order marks, so the pending text keeps the block as owner and bytes
  // as the start.
  textStart(bytes, length);
  m_pendingText = {std::move(block), bytes, static_cast<size_t>(length)};
  JMFileResManager* manager = currentFileResManager();
  IMorixThreadCmdMgr* target = manager ? manager->commandTarget() : nullptr;
  // Without an owning block nothing would keep the bytes until a posted task runs, so the string
  // is made at once.
  if (!target || !m_pendingText.block) {
    finishText();
    return;
  }
  JSCallbackWeakRef weak = m_callbackRef;
  uint32_t serial = m_readSerial;
  target->postToScriptThread([this, weak, serial] {
    if (!weak.expired() && m_file && m_readSerial == serial) finishText();
  });
}

void JsFileReader::finishText() {
  // Moved into a local, so that the reader holds no further reference and the reset below can free
  // the block.
  PendingText text = std::move(m_pendingText);
  m_pendingText = {};
  JSChargedText::Made made = JSChargedText::makeOfBody(currentJSContext(), reinterpret_cast<const char*>(text.bytes),
                                                       text.length, [&text] { text.block.reset(); });
  // Covers the case in which makeOfBody did not call the release function.
  text.block.reset();
  if (!made.string) {
    JM_LOG_ERROR("JsFileReader::finishText the text of %s (%zu bytes) does not fit the memory budget",
                 m_file->url().c_str(), text.length);
    // Set before finishRead, so the code is in place when onerror runs.
    m_errorCode = kRefusedForMemory;
    finishRead(false, "NotReadableError");
    return;
  }
  m_text.set(this, made.string);
  m_textCharge.set(this, made.charge);
  // The string replaces the bytes. close also sets the size to 0, so setSize has to follow it;
  // GetResult answers null for a size of 0.
  m_file->close();
  m_file->setSize(text.length);
  finishRead(true, nullptr);
}

// Inflated once, straight into the file's own block (one byte more for the
// end of a text), and only within the memory budget of decoded bodies.
bool JsFileReader::inflateIntoFile(const unsigned char* bytes, int32_t length, int32_t declared) {
  // The size is a claim made by the data itself, so it is checked before anything is allocated.
  if (declared < 0 || declared > JMBuffer::kMaxLength || declared > bodyBudgetBytes()) {
    JM_LOG_ERROR("JsFileReader::onFileResReady inflated size %d of %s is over the memory budget of %lld bytes",
                 declared, m_file->url().c_str(), static_cast<long long>(bodyBudgetBytes()));
    return false;
  }
  double start = tmGetCurms();
  bool text = !m_asArrayBuffer;
  if (!m_file->resizeData(static_cast<uint64_t>(declared) + (text ? 1 : 0))) return false;
  // Passed in as the room available and changed by uncompress to the bytes written. Data that
  // inflates beyond the declared size fails, and shorter data is accepted with its real size.
  uLongf inflated = static_cast<uLongf>(declared);
  if (uncompress(m_file->data(), &inflated, bytes + kCompressedPayloadOffset,
                 static_cast<uLong>(length - kCompressedPayloadOffset)) != Z_OK) {
    // Drops the partly written block; the caller then reports the failure.
    m_file->close();
    return false;
  }
  JM_LOG_INFO("ZeloUncompress time=%d fileName=%s", static_cast<int>(tmGetCurms() - start), m_file->name().c_str());
  if (!text) {
    m_file->setSize(static_cast<uint64_t>(inflated));
    return true;
  }
  unsigned char* data = m_file->data();
  size_t size = static_cast<size_t>(inflated);
  // Text that is not valid UTF-8 is only logged, and the read carries on.
  if (!isValidUtf8(data, static_cast<int32_t>(size)))
    JM_LOG_ERROR("严重错误 iOS does not support non utf8 format files url=%s", m_file->url().c_str());
  size_t skip = 0;
  while (size - skip >= 3 && data[skip] == 0xEF && data[skip + 1] == 0xBB && data[skip + 2] == 0xBF) skip += 3;
  // The ranges overlap, hence memmove. EF BB BF 41 has size 4 and skip 3: one byte moves to the
  // front, the zero goes to index 1 and the size becomes 1.
  if (skip) std::memmove(data, data + skip, size - skip);
  // Stays inside the block even when nothing was skipped, thanks to the extra byte requested for a
  // text.
  data[size - skip] = 0;
  m_file->setSize(static_cast<uint64_t>(size - skip));
  return true;
}

bool JsFileReader::storeBytes(const unsigned char* bytes, int32_t length) {
  // A refused size or failed allocation ends the read here, and the false return tells the caller
  // not to end it again.
  if (!m_file->resizeData(static_cast<uint64_t>(length))) {
    finishRead(false, nullptr);
    return false;
  }
  std::memcpy(m_file->data(), bytes, static_cast<size_t>(length));
  return true;
}

// Logs a text that is not UTF-8, and skips its leading byte order marks.
void JsFileReader::textStart(const unsigned char*& bytes, int32_t& length) {
  if (!isValidUtf8(bytes, length)) {
    char text[1024];
    // snprintf cuts a long URL to fit the buffer and still terminates it.
    snprintf(text, sizeof text, "严重错误 iOS does not support non utf8 format files url=%s",
             m_file->url().c_str());
    // Passed as an argument and not as the format, because a URL may contain '%'.
    JM_LOG_ERROR("%s", text);
  }
  while (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes += 3;
    length -= 3;
  }
}

void JsFileReader::storeText(const unsigned char* bytes, int32_t length) {
  textStart(bytes, length);
  m_file->resizeData(static_cast<uint64_t>(length) + 1);
  std::memcpy(m_file->data(), bytes, static_cast<size_t>(length));
  m_file->data()[length] = 0;
  // resizeData counted the terminating zero, which is not part of the content, so the size is set
  // back to the text's own length.
  m_file->setSize(static_cast<uint64_t>(length));
}

void JsFileReader::onFileResError(JMFileRes* res, int errorCode) {
  // The address and both codes are stored before finishRead, so the error handlers can already
  // read them.
  m_svIP = res->serverAddress();
  m_errorCode = errorCode;
  m_httpCode = res->httpStatus();
  finishRead(false, errorCode == 1 ? "NotFoundError" : "UnknownError");
}

// The common end of a read once loading has begun. The text goes only to the onerror handler, as
// an empty string when null, while m_error is the same for each kind of failure.
void JsFileReader::finishRead(bool success, const char* text) {
  JsFile* file = m_file;
  if (success) {
    m_error = nullptr;
    m_readyState = kDone;
    // 0 stamps the file with the time at which the read ended.
    file->setLastModified(0);
    m_onload.callNoArgs();
  } else {
    // Frees what a failed read had stored, so no handler sees part of a file.
    if (file) file->close();
    m_error = "NotReadableError";
    m_readyState = kDone;
    m_onerror.callWithCStr(text ? text : "");
  }
  // Runs while the state is still kDone and m_file is set, so onloadend can fetch the result like
  // onload.
  m_onloadend.callNoArgs();
  m_error = nullptr;
  m_readyState = kEmpty;
  m_fileHolder.reset();
  m_file = nullptr;
  // Comes last, because after it the read no longer keeps this object alive.
  unprotectJSObject();
}

JSValueRef JsFileReader::GetResult() {
  JSContextRef ctx = currentJSContext();
  // Undefined before the read is done and again after onloadend, so a script must take the result
  // inside a handler.
  if (m_readyState != kDone) return JSValueMakeUndefined(ctx);
  // The size is also 0 after a failed read, or when a handler has closed the File.
  if (!m_file || m_file->size() == 0) return JSValueMakeNull(ctx);
  // A text made into a string has no bytes left in the file, so it must be answered before the
  // data() test below.
  if (!m_asArrayBuffer && !m_text.isEmpty()) return m_text.value();
  if (!m_file->data()) return JSValueMakeNull(ctx);
  // Blocks of 2147483648 bytes or more are logged and answered with null.
  if (m_file->size() >= (1ull << 31)) {
    JM_LOG_ERROR("文件太大，无法返回！%s", m_file->url().c_str());
    return JSValueMakeNull(ctx);
  }
  // A text read with responseType 1 kept its bytes, and gives them.
  return createJSArrayBuffer(m_file->data(), static_cast<size_t>(m_file->size()));
}

JSValueRef JsFileReader::textCharge() {
  JSContextRef ctx = currentJSContext();
  // Null until finishText has made a string, and again once the next read starts.
  return m_textCharge.isEmpty() ? JSValueMakeNull(ctx) : m_textCharge.value();
}

} // namespace zelo
