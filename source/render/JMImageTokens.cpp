/*
 * Hands out rising numbers from 1 for registered image pointers, which it does not own, and looks
 * them up under one mutex. Token 0 is never given out, so it resolves to null.
 */
#include "JMImageTokens.h"

namespace zelo {

JMImageTokens& JMImageTokens::instance() {
  static JMImageTokens tokens;
  return tokens;
}

uint64_t JMImageTokens::registerImage(IGLImage* image) {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint64_t token = m_next++;
  m_images[token] = image;
  return token;
}

void JMImageTokens::unregisterImage(uint64_t token) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_images.erase(token);
}

IGLImage* JMImageTokens::resolve(uint64_t token) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_images.find(token);
  return it == m_images.end() ? nullptr : it->second;
}

} // namespace zelo
