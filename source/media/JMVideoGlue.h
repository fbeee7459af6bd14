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

class IVideoPlayer;

using VideoEventFunc = std::function<void(const char* event, uint64_t load)>;
using VideoPlayerFactory = std::function<std::shared_ptr<IVideoPlayer>()>;

// Thread: main, before the first video is made and after the last is
// released. The host's way to make players; without one a video never
// loads.
void setVideoPlayerFactory(VideoPlayerFactory factory);

// A new player from the factory with the event callback, stored in *out
// (null without a factory).
void iosCreateVideoPlayer(VideoEventFunc emit, std::shared_ptr<IVideoPlayer>* out);
void iosVideoRelease(std::shared_ptr<IVideoPlayer>* player);
void iosVideoLoad(IVideoPlayer* player, const char* url, uint64_t load);
void iosVideoPlay(IVideoPlayer* player);
void iosVideoPause(IVideoPlayer* player);
void iosVideoIsPaused(IVideoPlayer* player, bool* out);
void iosVideoGetVideoWidth(IVideoPlayer* player, double* out);
void iosVideoGetVideoHeight(IVideoPlayer* player, double* out);
void iosVideoSetX(IVideoPlayer* player, double x);
void iosVideoSetY(IVideoPlayer* player, double y);
void iosVideoSetWidth(IVideoPlayer* player, double width);
void iosVideoGetWidth(IVideoPlayer* player, double* out);
void iosVideoSetHeight(IVideoPlayer* player, double height);
void iosVideoGetHeight(IVideoPlayer* player, double* out);
void iosVideoGetCurrentTime(IVideoPlayer* player, double* out);
void iosVideoSetCurrentTime(IVideoPlayer* player, double seconds);
void iosVideoGetDuration(IVideoPlayer* player, double* out);
void iosVideoSetVolume(IVideoPlayer* player, double volume);
void iosVideoGetVolume(IVideoPlayer* player, double* out);
void iosVideoSetMuted(IVideoPlayer* player, bool muted);
void iosVideoGetMuted(IVideoPlayer* player, bool* out);
void iosVideoSetLoop(IVideoPlayer* player, bool loop);
void iosVideoGetLoop(IVideoPlayer* player, bool* out);
void iosVideoGetAutoplay(IVideoPlayer* player, bool* out);
void iosVideoSetAutoplay(IVideoPlayer* player, bool on);
void iosVideoGetReadyState(IVideoPlayer* player, int32_t* out);
void iosVideoIsFrameUpdate(IVideoPlayer* player, bool* out);
void iosVideoGetPresentedFrames(IVideoPlayer* player, double* out);
void iosVideoGetFrameMediaTime(IVideoPlayer* player, double* out);
// Nothing before the source's first frame; otherwise the bitmap is sized
// to the frame shown (paused: the one it stopped on), keeping its block
// when the size is unchanged, and filled with RGBA.
void iosVideoCopyFrame(IVideoPlayer* player, BitmapData& bitmap);

} // namespace zelo
