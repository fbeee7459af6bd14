#include "JMArrayBufferData.h"

#include <cstring>
#include <new>

#include "JMLog.h"

namespace zelo {

JMArrayBufferData::JMArrayBufferData(int32_t type, bool ownsData)
    : m_ownsData(ownsData), m_type(type) {
  if (type == kCommandType) m_view = std::make_unique<JMCommandView>();
}

JMArrayBufferData::~JMArrayBufferData() { release(); }

void JMArrayBufferData::release() {
  if (m_ownsData) delete[] m_data;
  m_data = nullptr;
  m_byteLength = 0;
  m_hold.reset();
}

bool JMArrayBufferData::setCopy(const void* data, int32_t byteLength) {
  if (byteLength < 0) byteLength = 0;
  if (!m_ownsData || byteLength != m_byteLength || !m_data) {
    release();
    m_ownsData = true;
    if (byteLength > 0) {
      m_data = new (std::nothrow) unsigned char[byteLength];
      if (!m_data) {
        logError("JMArrayBufferData::setCopy out of memory (%d bytes)", byteLength);
        resetView();
        return false;
      }
    }
    m_byteLength = byteLength;
  }
  if (byteLength > 0 && data) std::memcpy(m_data, data, byteLength);
  resetView();
  return true;
}

void JMArrayBufferData::setBorrowed(void* data, int32_t byteLength,
                                    std::unique_ptr<IArrayBufferHold> hold) {
  // The new hold is taken before the old one goes, so borrowing the same
  // script buffer again never lets it go in between.
  std::unique_ptr<IArrayBufferHold> previous = std::move(m_hold);
  if (m_ownsData) delete[] m_data;
  m_ownsData = false;
  m_data = data ? static_cast<unsigned char*>(data) : nullptr;
  m_byteLength = m_data && byteLength > 0 ? byteLength : 0;
  m_hold = std::move(hold);
  previous.reset();
  resetView();
}

int32_t JMArrayBufferData::readWordCount() const {
  if (m_byteLength < 4 || !m_data) return 0;
  int32_t word0;
  std::memcpy(&word0, m_data, 4);
  return word0;
}

void JMArrayBufferData::rebuildView(int32_t wordCount) {
  // Word 0 is the script's to write: never let it reach past the bytes.
  int32_t available = m_byteLength / 4;
  if (wordCount > available) wordCount = available;
  uint32_t length = wordCount > 1 ? static_cast<uint32_t>(wordCount - 1) * 4 : 0;
  *m_view = JMCommandView(length ? m_data + 4 : nullptr, length, true);
}

void JMArrayBufferData::resetView() {
  if (!m_view) return;
  m_lastWordCount = readWordCount();
  if (m_lastWordCount >= 1) {
    rebuildView(m_lastWordCount);
  } else {
    *m_view = JMCommandView();
  }
}

const JMCommandView* JMArrayBufferData::getCommandBuffer() {
  if (!m_view) return nullptr;
  int32_t wordCount = readWordCount();
  if (wordCount != m_lastWordCount) {
    m_lastWordCount = wordCount;
    // Below 1 the view keeps its words: they lie inside the same bytes.
    if (wordCount >= 1) rebuildView(wordCount);
  }
  return m_view.get();
}

} // namespace zelo
