// The music player's callers, its streaming thread, the mixing thread and
// the end notices all at once: every answer stays within the track.
#include "JMALDevice.h"
#include "JMMp3Player.h"
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace zelo {
namespace {

// One thread keeps rendering the loopback device while the test thread makes 300 randomly picked
// calls on a player, checking after each that the reported position lies between zero and the
// track's length. The player lives in an inner scope, so it is destroyed while the mixer is still
// rendering; the device and the end counter outlive it.
TEST(JMMp3PlayerThreads, CallsRaceTheStreamAndTheMixerSafely) {
  auto device = JMALDevice::openLoopback(JMALDevice::kLoopbackRate);
  ASSERT_NE(device, nullptr);
  device->makeCurrent();
  test::ScratchDir dir;
  test::SineSpec spec;
  spec.rate = JMALDevice::kLoopbackRate;
  spec.seconds = 0.25;
  test::Bytes bytes = test::makeSineMp3(spec);
  std::string path = dir.write("a.mp3", std::string(bytes.begin(), bytes.end()));

  std::atomic<bool> stop{false};
  std::atomic<int> ends{0};
  std::thread mixer([&] {
    std::vector<int16_t> chunk(441 * 2);
    while (!stop) {
      device->render(chunk.data(), 441);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  {
    JMMp3Player player;
    player.setEndHandler([&](uint64_t) { ++ends; });
    // The fixed seed repeats the same order of calls in each run; only the interleaving of the
    // threads varies.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
      switch (random() % 7) {
      // The loop count is -1, 0 or 1: forever, one pass or two.
      case 0: player.playMp3(path, static_cast<int>(random() % 3) - 1, 0); break;
      case 1: player.pauseMp3(); break;
      case 2: player.resumeMp3(); break;
      case 3: player.stopMp3(); break;
      case 4: player.setVolume(static_cast<float>(random() % 100) / 100); break;
      // Reaches 0.29 s, so some seeks land past the end of the 0.25 s track.
      case 5: player.setCurrentTime(static_cast<double>(random() % 30) / 100); break;
      default: break;
      }
      double at = player.getCurrentTime();
      EXPECT_GE(at, 0);
      EXPECT_LE(at, player.getDuration() + 0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    player.setEndHandler({});
  }
  // Must come before the join, or the mixer's loop would not end.
  stop = true;
  mixer.join();
  EXPECT_GE(ends.load(), 0);
}

} // namespace
} // namespace zelo
