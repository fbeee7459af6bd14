/*
 * Forwards both calls to the native player through the glue; without a player, no update is
 * reported and bitmap stays untouched.
 */
#include "IOSVideoHandler.h"

#include "JMVideoGlue.h"

namespace zelo {

bool IOSVideoHandler::isFrameUpdate() {
  bool update = false;
  if (auto player = m_player->get()) iosVideoIsFrameUpdate(player.get(), &update);
  return update;
}

void IOSVideoHandler::copyFrame(BitmapData& bitmap) {
  if (auto player = m_player->get()) iosVideoCopyFrame(player.get(), bitmap);
}

} // namespace zelo
