/*
 * Copies a new video frame into the image's bitmap, holding its pixel lock meanwhile.
 */
#include "JMVideo.h"

namespace zelo {

void JMVideo::refreshPixels() {
  if (!m_handler || !m_handler->isFrameUpdate()) return;
  lockPixels();
  m_handler->copyFrame(bitmapLocked());
  unlockPixels();
}

} // namespace zelo
