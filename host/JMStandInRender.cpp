/*
 * Collects command words frame by frame under one mutex; the getters return copies, so a reader
 * never shares the vectors with a later frame.
 */
#include "JMStandInRender.h"

#include <cstring>

namespace zelo {

namespace {
// 1048576 words, or 4 MiB.
constexpr size_t kKeptWords = 1 << 20; // a long run keeps its first words only
}

void JMStandInRender::runCommandBuffer(JMCommandBuffer& buffer) {
  size_t count = buffer.written() / 4;
  std::lock_guard<std::mutex> lock(m_mutex);
  // The full count is kept even when the words no longer fit, so the sizes can add up to more than
  // the words stored.
  m_frameSizes.push_back(count);
  size_t room = kKeptWords > m_words.size() ? kKeptWords - m_words.size() : 0;
  size_t take = count < room ? count : room;
  size_t at = m_words.size();
  m_words.resize(at + take);
  if (take) memcpy(m_words.data() + at, buffer.data(), take * 4);
}

void JMStandInRender::onClearAllData() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Clears are only counted; recorded words and sizes stay.
  ++m_clears;
}

std::vector<int32_t> JMStandInRender::words() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_words;
}

std::vector<size_t> JMStandInRender::frameSizes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_frameSizes;
}

int JMStandInRender::clearCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_clears;
}

} // namespace zelo
