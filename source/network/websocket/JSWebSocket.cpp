/*
 * Exposes a WebSocket client to scripts as "MorixWebSocket". The constructor with a URL creates
 * the client and a delegate, and the onSocket...CallJSFunction methods pass socket events to the
 * script's handlers. The ready state links both directions: sending and closing work only in
 * kOpenOrConnecting, and the first close or error to leave that state is the one the script hears
 * about.
 */
#include "JSWebSocket.h"

#include "JMClock.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JSCClass.h"
#include "JSNetworkTarget.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"
#include "JSWebSocketDelegate.h"
#include "WebSocket.h"

namespace zelo {
namespace {

constexpr const char* kWebSocketSurveyName = "webSocket";
constexpr int32_t kWebSocketSurveySize = 1024;
constexpr int32_t kBinaryTypeBlob = 1;
constexpr int32_t kBinaryTypeArrayBuffer = 2;

// Keeps the low 32 bits to fit the log's %x: 0x7f0012345678 is logged as 12345678.
unsigned shortAddress(const void* p) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

// A script may construct the object with a URL or with no argument. The properties given just a
// getter report state kept by the native side.
void JSWebSocket::defineJSClass() {
  auto& cls = JSCClass<JSWebSocket>::getInstance();
  cls.addProperty("onopen", &JSWebSocket::onopen, &JSWebSocket::setOnopen);
  cls.addProperty("_onmessage", &JSWebSocket::onmessage, &JSWebSocket::setOnmessage);
  cls.addProperty("onclose", &JSWebSocket::onclose, &JSWebSocket::setOnclose);
  cls.addProperty("onerror", &JSWebSocket::onerror, &JSWebSocket::setOnerror);
  cls.addProperty("binaryType", &JSWebSocket::binaryType, &JSWebSocket::setBinaryType);
  cls.addProperty("timegap", &JSWebSocket::timegap);
  cls.addProperty("readyState", &JSWebSocket::getReadState);
  cls.addProperty("closeCode", &JSWebSocket::closeCode);
  cls.addMethod("close", &JSWebSocket::close);
  cls.addMethod("send", &JSWebSocket::JsSend);
  cls.addConstructor<>();
  cls.addConstructor<const char*>();
  cls.exportAsConstructor("MorixWebSocket");
}

// Accounts for the object's memory, and the destructor undoes the survey entry. Used alone, this
// constructor creates no client, so the other methods test m_client before using it.
JSWebSocket::JSWebSocket() {
  reportExternalMemory(kWebSocketSurveySize);
  JMMemorySurvey::GetInstance()->newClass(kWebSocketSurveyName, kWebSocketSurveySize, this);
}

JSWebSocket::JSWebSocket(const char* url) : JSWebSocket() {
  m_target = networkCommandTarget();
  m_client = std::make_unique<WebSocket>();
  m_delegate = std::make_unique<JSWebSocketDelegate>(this, m_token, m_target);
  JM_LOG_INFO("new JSWebSocket::this=%x deletgate=%x", shortAddress(this),
              shortAddress(m_delegate.get()));
  if (url) {
    m_client->init(m_delegate.get(), url);
    m_readyState.store(kOpenOrConnecting);
  } else {
    // With a null url the client exists but is not started; the closed state makes send and close
    // do nothing.
    m_readyState.store(kClosed);
  }
}

JSWebSocket::~JSWebSocket() {
  JM_LOG_INFO("release JSWebSocket this=%x deletgate=%x", shortAddress(this),
              shortAddress(m_delegate.get()));
  if (m_client) {
    // No delegate call runs once this returns; the delegate goes only after
    // the client's service thread has been joined.
    m_client->setDelegate(nullptr);
    m_client->close();
    m_client.reset();
  }
  m_delegate.reset();
  JMMemorySurvey::GetInstance()->releaseClass(kWebSocketSurveyName, this);
  m_token.reset();
}

std::string JSWebSocket::binaryType() const {
  if (m_binaryType == kBinaryTypeBlob) return "blob";
  if (m_binaryType == kBinaryTypeArrayBuffer) return "arraybuffer";
  return "";
}

// An unknown type leaves the previous choice in place.
void JSWebSocket::setBinaryType(std::string type) {
  if (type == "blob") m_binaryType = kBinaryTypeBlob;
  if (type == "arraybuffer") m_binaryType = kBinaryTypeArrayBuffer;
}

// Time since the connection closed, or 0 while no close has been reported; an error alone does not
// set it. With a close time of 5000 and a clock at 5750 the answer is 750.
int64_t JSWebSocket::timegap() const {
  int64_t closeTime = m_closeTime.load();
  if (closeTime == 0) return 0;
  return static_cast<int64_t>(tmGetCurms()) - closeTime;
}

int32_t JSWebSocket::closeCode() const { return m_client ? m_client->closeCode() : 0; }

void JSWebSocket::close() {
  JM_LOG_INFO("JSWebSocket::close this=%x deletgate=%x", shortAddress(this),
              shortAddress(m_delegate.get()));
  if (m_readyState.load() != kOpenOrConnecting || !m_client) return;
  // The state changes before the client is told, so a close report that follows finds kClosing and
  // does not call the script's onclose. A second call returns at the check above.
  m_readyState.store(kClosing);
  m_client->close();
}

// Strings go out as text and array buffers as binary. Data given while the socket is not in
// kOpenOrConnecting is dropped without telling the script.
void JSWebSocket::JsSend(JSValueRef value) {
  JSContextRef ctx = currentJSContext();
  if (isJSString(ctx, value)) {
    size_t length = 0;
    const char* text = jsValueToCStr(ctx, value, &length);
    if (text && m_readyState.load() == kOpenOrConnecting && m_client)
      m_client->send(std::string(text, length));
    return;
  }
  void* bytes = nullptr;
  size_t length = 0;
  if (getJSArrayBufferData(ctx, value, &bytes, &length)) {
    // Tested before the cast below, which would turn a length of 4294967296 into 0.
    if (length > UINT32_MAX) {
      JM_LOG_ERROR("JSWebSocket::JsSend buffer of %zu bytes is too long", length);
      return;
    }
    if (m_readyState.load() == kOpenOrConnecting && m_client)
      m_client->send(static_cast<const unsigned char*>(bytes), static_cast<uint32_t>(length));
    return;
  }
  JM_LOG_WARN("JSWebSocket::JsSend send不支持的参数!");
}

void JSWebSocket::onSocketOpenCallJSFunction(const std::string& text) {
  m_onOpen.callWithString(text);
}

void JSWebSocket::onSocketMessageCallJSFunction(const std::vector<unsigned char>& bytes,
                                                int32_t length, bool binary) {
  JSContextRef ctx = currentJSContext();
  if (!ctx) return;
  // Takes the smaller of the two sizes, with a negative length as 0: for a 10-byte vector, length
  // 4 gives 4, 20 gives 10 and -1 gives 0.
  size_t size = std::min(bytes.size(), static_cast<size_t>(std::max(length, 0)));
  // A text keeps every byte of its frame, NULs included.
  JSValueRef message =
      binary ? static_cast<JSValueRef>(createJSArrayBuffer(bytes.data(), size))
             : makeJSString(ctx, reinterpret_cast<const char*>(bytes.data()), size);
  m_onMessage.callWithValue(message);
}

void JSWebSocket::onSocketCloseCallJSFunction(const std::string& text, double time) {
  // Stored before the handler runs, so timegap already works inside onclose, and stored whatever
  // the state was.
  m_closeTime.store(static_cast<int64_t>(time));
  JM_LOG_INFO("JSWebSocket::onSocketCloseCallJSFunction this=%x", shortAddress(this));
  // The exchange reads and replaces the state in one step, so after an error has set kClosed, a
  // later close report stays silent.
  int32_t before = m_readyState.exchange(kClosed);
  if (before == kOpenOrConnecting) m_onClose.callWithString(text);
}

// Mirrors the close path: the handler runs only if the socket was still in kOpenOrConnecting, so
// an error during or after closing is not passed on.
void JSWebSocket::onSocketErrorCallJSFunction(const std::string& text) {
  int32_t before = m_readyState.exchange(kClosed);
  if (before == kOpenOrConnecting) m_onError.callWithString(text);
}

} // namespace zelo
