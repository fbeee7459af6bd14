#pragma once
// The video image's handler over the native player: frames are copied
// through the glue while the player is held. Destroying the handler (the
// image deleted on the render side) releases the player too.
//
// Thread: render, except construction.
#include <memory>

#include "IVideoHandler.h"
#include "JMVideoPlayerRef.h"

namespace zelo {

class IOSVideoHandler : public IVideoHandler {
public:
  explicit IOSVideoHandler(std::shared_ptr<JMVideoPlayerRef> player)
      : m_player(std::move(player)) {}
  ~IOSVideoHandler() override { m_player->release(); }

  bool isFrameUpdate() override;
  void copyFrame(BitmapData& bitmap) override;

private:
  std::shared_ptr<JMVideoPlayerRef> m_player;
};

} // namespace zelo
