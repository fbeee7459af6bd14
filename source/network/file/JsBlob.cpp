/*
 * Manages the byte block, size, type and time stamp behind a script file object.
 */
#include "JsBlob.h"

#include "JMBuffer.h"
#include "JMLog.h"
#include "JSTlsData.h"

#include <ctime>
#include <new>

namespace zelo {

JsBlob::JsBlob() = default;
JsBlob::~JsBlob() = default;

void JsBlob::close() {
  m_data.reset();
  m_size = 0;
}

JSValueRef JsBlob::slice(uint64_t, uint64_t) { return JSValueMakeNull(currentJSContext()); }

bool JsBlob::resizeData(uint64_t n) {
  // The old block goes first, so a refused size or a failed allocation leaves an empty blob.
  close();
  if (n == 0) return true;
  // The one byte above the limit leaves room for the terminating zero of a text of full length.
  if (n > static_cast<uint64_t>(JMBuffer::kMaxLength) + 1) {
    JM_LOG_ERROR("JsBlob::resizeData %llu bytes is more than a buffer holds",
                 static_cast<unsigned long long>(n));
    return false;
  }
  m_data.reset(new (std::nothrow) unsigned char[n]);
  if (!m_data) return false;
  m_size = n;
  return true;
}

void JsBlob::setLastModified(uint64_t seconds) {
  if (seconds == 0) seconds = static_cast<uint64_t>(time(nullptr));
  // Kept in milliseconds, the unit of a JavaScript Date.
  m_lastModified = seconds * 1000;
}

void JsBlob::setType(const char* type) {
  m_type = type ? type : "";
  for (char& c : m_type)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

} // namespace zelo
