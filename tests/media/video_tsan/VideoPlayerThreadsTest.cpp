// A playing video's frames are copied on a render thread while the script
// side reads the player and lets it go, as a collected video does: the
// copy in progress keeps the player, nothing races, nothing is copied
// after the release.
#include "IOSVideoHandler.h"
#include "JMVideo.h"
#include "JMVideoGlue.h"
#include "ZeloVideoPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace zelo {
namespace {

using namespace std::chrono_literals;

TEST(VideoPlayerThreads, FramesCopyWhileTheScriptSideReleasesThePlayer) {
  auto ref = std::make_shared<JMVideoPlayerRef>();
  std::atomic<int> ready{0};
  setVideoPlayerFactory([] { return std::make_shared<ZeloVideoPlayer>(ZeloVideoPlayer::kFrameOutput); });
  std::shared_ptr<IVideoPlayer> player;
  iosCreateVideoPlayer([&](const char* event, uint64_t) {
    if (std::string(event) == "canplay") ++ready;
  }, &player);
  ref->set(player);
  player.reset();
  JMVideo image;
  image.setHandler(std::make_unique<IOSVideoHandler>(ref));
  {
    auto held = ref->get();
    iosVideoSetLoop(held.get(), true);
    iosVideoSetAutoplay(held.get(), true);
    iosVideoLoad(held.get(), ("file://" + std::string(MORIX_TEST_DATA_DIR) + "/media/bars.mp4").c_str(), 1);
  }

  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  std::thread render([&] {
    while (!stop) {
      image.lockPixels();
      image.refreshPixels();
      if (image.pixels() && image.width() == 160 && image.height() == 120) ++frames;
      image.releaseBitmapData();
      image.unlockPixels();
      std::this_thread::sleep_for(5ms);
    }
  });
  // Starting the pipeline under the thread checker on a busy machine can
  // take seconds; the wait ends at the twentieth frame.
  for (int i = 0; i < 3000 && frames < 20; ++i) {
    if (auto held = ref->get()) {
      double time = 0;
      iosVideoGetCurrentTime(held.get(), &time);
      EXPECT_GE(time, 0);
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(ready, 1);
  EXPECT_GE(frames, 20);
  ref->release();
  int after = frames;
  std::this_thread::sleep_for(100ms);
  stop = true;
  render.join();
  // At most the copy that was under way when the player went.
  EXPECT_LE(frames, after + 1);
}

} // namespace
} // namespace zelo
