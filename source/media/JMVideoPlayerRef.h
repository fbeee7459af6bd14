#pragma once
// The one reference to a video's native player, shared by the script
// object and its image's handler. The script thread releases it (release
// or collection of the video, which stops the player) while the render
// thread may be copying a frame: a copy holds its own reference for its
// length, so the player dies after the copy, on whichever thread lets go
// last.
//
// Thread: any.
#include <memory>
#include <mutex>

#include "IVideoPlayer.h"

namespace zelo {

class JMVideoPlayerRef {
public:
  void set(std::shared_ptr<IVideoPlayer> player) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_player = std::move(player);
  }
  std::shared_ptr<IVideoPlayer> get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_player;
  }
  void release() {
    std::shared_ptr<IVideoPlayer> last;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      last.swap(m_player);
    }
  }

private:
  mutable std::mutex m_mutex;
  std::shared_ptr<IVideoPlayer> m_player;
};

} // namespace zelo
