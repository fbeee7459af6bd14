/*
 * Passes the engine's video calls on to a player made by the host. The host registers a factory
 * first, iosCreateVideoPlayer uses it to make a player and attach the event callback, and the
 * remaining calls forward to that player until iosVideoRelease drops the reference. The factory is
 * the one piece of state kept here; everything else lives in the player.
 */
#include "JMVideoGlue.h"

#include "IVideoPlayer.h"
#include "JMLog.h"

namespace zelo {

namespace {

// Built on first use, so a host may register its factory at any point of start-up. Nothing locks
// it, which is why it must not be replaced while videos are being made.
VideoPlayerFactory& videoPlayerFactorySlot() {
  static VideoPlayerFactory factory;
  return factory;
}

} // namespace

void setVideoPlayerFactory(VideoPlayerFactory factory) { videoPlayerFactorySlot() = std::move(factory); }

void iosCreateVideoPlayer(VideoEventFunc emit, std::shared_ptr<IVideoPlayer>* out) {
  if (!out) return;
  const VideoPlayerFactory& factory = videoPlayerFactorySlot();
  std::shared_ptr<IVideoPlayer> player = factory ? factory() : nullptr;
  if (!player) JM_LOG_ERROR("%s", "iosCreateVideoPlayer: this host makes no video players");
  // The callback is attached before the caller gets the player, so no call made through *out can
  // come ahead of it. Without a player, *out still becomes null, replacing whatever it held.
  if (player) player->setEmit(std::move(emit));
  *out = std::move(player);
}

// Drops this reference only; the player lives on while another holder, such as a frame copy under
// way, still has one.
void iosVideoRelease(std::shared_ptr<IVideoPlayer>* player) {
  if (player) player->reset();
}

void iosVideoLoad(IVideoPlayer* player, const char* url, uint64_t load) {
  if (player) player->load(url, load);
}
void iosVideoPlay(IVideoPlayer* player) {
  if (player) player->play();
}
void iosVideoPause(IVideoPlayer* player) {
  if (player) player->pause();
}
void iosVideoIsPaused(IVideoPlayer* player, bool* out) {
  if (player && out) *out = player->isPaused();
}
void iosVideoGetVideoWidth(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVideoWidth();
}
void iosVideoGetVideoHeight(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVideoHeight();
}
void iosVideoSetX(IVideoPlayer* player, double x) {
  if (player) player->setX(x);
}
void iosVideoSetY(IVideoPlayer* player, double y) {
  if (player) player->setY(y);
}
void iosVideoSetWidth(IVideoPlayer* player, double width) {
  if (player) player->setWidth(width);
}
void iosVideoGetWidth(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->getWidth();
}
void iosVideoSetHeight(IVideoPlayer* player, double height) {
  if (player) player->setHeight(height);
}
void iosVideoGetHeight(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->getHeight();
}
void iosVideoGetCurrentTime(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->currentTime();
}
// The narrowing to float coarsens late positions: around 10000 seconds, neighbouring values lie
// about a millisecond apart.
void iosVideoSetCurrentTime(IVideoPlayer* player, double seconds) {
  if (player) player->setCurrentTime(static_cast<float>(seconds));
}
void iosVideoGetDuration(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->duration();
}
void iosVideoSetVolume(IVideoPlayer* player, double volume) {
  if (player) player->setVolume(static_cast<float>(volume));
}
void iosVideoGetVolume(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVolume();
}
void iosVideoSetMuted(IVideoPlayer* player, bool muted) {
  if (player) player->setMuted(muted);
}
void iosVideoGetMuted(IVideoPlayer* player, bool* out) {
  if (player && out) *out = player->getMuted();
}
void iosVideoSetLoop(IVideoPlayer* player, bool loop) {
  if (player) player->setLoop(loop);
}
void iosVideoGetLoop(IVideoPlayer* player, bool* out) {
  if (player && out) *out = player->getLoop();
}
void iosVideoGetAutoplay(IVideoPlayer* player, bool* out) {
  if (player && out) *out = player->autoplay();
}
void iosVideoSetAutoplay(IVideoPlayer* player, bool on) {
  if (player) player->setAutoplay(on);
}
void iosVideoGetReadyState(IVideoPlayer* player, int32_t* out) {
  if (player && out) *out = player->getReadyState();
}
void iosVideoIsFrameUpdate(IVideoPlayer* player, bool* out) {
  if (player && out) *out = player->isFrameUpdate();
}
void iosVideoGetPresentedFrames(IVideoPlayer* player, double* out) {
  // A double holds whole counts exactly up to 2^53.
  if (player && out) *out = static_cast<double>(player->presentedFrames());
}
void iosVideoGetFrameMediaTime(IVideoPlayer* player, double* out) {
  if (player && out) *out = player->frameMediaTime();
}

void iosVideoCopyFrame(IVideoPlayer* player, BitmapData& bitmap) {
  if (!player) return;
  // The player calls back with the frame's size and gets the place to write it. The lambda refers
  // to the caller's bitmap, so it must not be kept after copyFrame returns.
  player->copyFrame([&bitmap](int32_t width, int32_t height) -> unsigned char* {
    // Pixels are asked for only after sizing, since a new size may move the block; a failed sizing
    // gives the player null.
    return bitmap.setSize(width, height, 32, BitmapData::kNone) ? bitmap.pixels() : nullptr;
  });
}

} // namespace zelo
