#include "JMVideoGlue.h"

#include "ZeloVideoPlayer.h"

namespace zelo {

void iosCreateVideoPlayer(VideoEventFunc emit, std::shared_ptr<ZeloVideoPlayer>* out) {
  if (!out) return;
  auto player = std::make_shared<ZeloVideoPlayer>(ZeloVideoPlayer::kFrameOutput);
  player->setEmit(std::move(emit));
  *out = std::move(player);
}

void iosVideoRelease(std::shared_ptr<ZeloVideoPlayer>* player) {
  if (player) player->reset();
}

void iosVideoLoad(ZeloVideoPlayer* player, const char* url) {
  if (player) player->load(url);
}
void iosVideoPlay(ZeloVideoPlayer* player) {
  if (player) player->play();
}
void iosVideoPause(ZeloVideoPlayer* player) {
  if (player) player->pause();
}
void iosVideoIsPaused(ZeloVideoPlayer* player, bool* out) {
  if (player && out) *out = player->isPaused();
}
void iosVideoGetVideoWidth(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVideoWidth();
}
void iosVideoGetVideoHeight(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVideoHeight();
}
void iosVideoSetX(ZeloVideoPlayer* player, double x) {
  if (player) player->setX(x);
}
void iosVideoSetY(ZeloVideoPlayer* player, double y) {
  if (player) player->setY(y);
}
void iosVideoSetWidth(ZeloVideoPlayer* player, double width) {
  if (player) player->setWidth(width);
}
void iosVideoGetWidth(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->getWidth();
}
void iosVideoSetHeight(ZeloVideoPlayer* player, double height) {
  if (player) player->setHeight(height);
}
void iosVideoGetHeight(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->getHeight();
}
void iosVideoGetCurrentTime(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->currentTime();
}
void iosVideoSetCurrentTime(ZeloVideoPlayer* player, double seconds) {
  if (player) player->setCurrentTime(static_cast<float>(seconds));
}
void iosVideoGetDuration(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->duration();
}
void iosVideoSetVolume(ZeloVideoPlayer* player, double volume) {
  if (player) player->setVolume(static_cast<float>(volume));
}
void iosVideoGetVolume(ZeloVideoPlayer* player, double* out) {
  if (player && out) *out = player->getVolume();
}
void iosVideoSetMuted(ZeloVideoPlayer* player, bool muted) {
  if (player) player->setMuted(muted);
}
void iosVideoGetMuted(ZeloVideoPlayer* player, bool* out) {
  if (player && out) *out = player->getMuted();
}
void iosVideoSetLoop(ZeloVideoPlayer* player, bool loop) {
  if (player) player->setLoop(loop);
}
void iosVideoGetLoop(ZeloVideoPlayer* player, bool* out) {
  if (player && out) *out = player->getLoop();
}
void iosVideoGetAutoplay(ZeloVideoPlayer* player, bool* out) {
  if (player && out) *out = player->autoplay();
}
void iosVideoSetAutoplay(ZeloVideoPlayer* player, bool on) {
  if (player) player->setAutoplay(on);
}
void iosVideoGetReadyState(ZeloVideoPlayer* player, int32_t* out) {
  if (player && out) *out = player->getReadyState();
}
void iosVideoIsFrameUpdate(ZeloVideoPlayer* player, bool* out) {
  if (player && out) *out = player->isFrameUpdate();
}

void iosVideoCopyFrame(ZeloVideoPlayer* player, BitmapData& bitmap) {
  if (!player) return;
  player->copyFrame([&bitmap](int32_t width, int32_t height) -> unsigned char* {
    return bitmap.setSize(width, height, 32, BitmapData::kNone) ? bitmap.pixels() : nullptr;
  });
}

} // namespace zelo
