#pragma once
// The engine's only way to the native video player: one call each, the
// player passed as an opaque pointer (null: nothing happens and getters
// leave their output alone), getters writing through an output pointer.
//
// Thread: script, except iosVideoIsFrameUpdate and iosVideoCopyFrame
// (render).
#include <cstdint>
#include <functional>
#include <memory>

#include "BitmapData.h"

namespace zelo {

class ZeloVideoPlayer;

using VideoEventFunc = std::function<void(const char* event)>;

// A new frame-output player with the event callback, stored in *out.
void iosCreateVideoPlayer(VideoEventFunc emit, std::shared_ptr<ZeloVideoPlayer>* out);
void iosVideoRelease(std::shared_ptr<ZeloVideoPlayer>* player);
void iosVideoLoad(ZeloVideoPlayer* player, const char* url);
void iosVideoPlay(ZeloVideoPlayer* player);
void iosVideoPause(ZeloVideoPlayer* player);
void iosVideoIsPaused(ZeloVideoPlayer* player, bool* out);
void iosVideoGetVideoWidth(ZeloVideoPlayer* player, double* out);
void iosVideoGetVideoHeight(ZeloVideoPlayer* player, double* out);
void iosVideoSetX(ZeloVideoPlayer* player, double x);
void iosVideoSetY(ZeloVideoPlayer* player, double y);
void iosVideoSetWidth(ZeloVideoPlayer* player, double width);
void iosVideoGetWidth(ZeloVideoPlayer* player, double* out);
void iosVideoSetHeight(ZeloVideoPlayer* player, double height);
void iosVideoGetHeight(ZeloVideoPlayer* player, double* out);
void iosVideoGetCurrentTime(ZeloVideoPlayer* player, double* out);
void iosVideoSetCurrentTime(ZeloVideoPlayer* player, double seconds);
void iosVideoGetDuration(ZeloVideoPlayer* player, double* out);
void iosVideoSetVolume(ZeloVideoPlayer* player, double volume);
void iosVideoGetVolume(ZeloVideoPlayer* player, double* out);
void iosVideoSetMuted(ZeloVideoPlayer* player, bool muted);
void iosVideoGetMuted(ZeloVideoPlayer* player, bool* out);
void iosVideoSetLoop(ZeloVideoPlayer* player, bool loop);
void iosVideoGetLoop(ZeloVideoPlayer* player, bool* out);
void iosVideoGetAutoplay(ZeloVideoPlayer* player, bool* out);
void iosVideoSetAutoplay(ZeloVideoPlayer* player, bool on);
void iosVideoGetReadyState(ZeloVideoPlayer* player, int32_t* out);
void iosVideoIsFrameUpdate(ZeloVideoPlayer* player, bool* out);
// Nothing while the player is paused or before its first frame; otherwise
// the bitmap is sized to the frame (keeping its block when the size is
// unchanged) and filled with RGBA.
void iosVideoCopyFrame(ZeloVideoPlayer* player, BitmapData& bitmap);

} // namespace zelo
