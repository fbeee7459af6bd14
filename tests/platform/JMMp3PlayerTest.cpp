// The Linux music player streaming into an OpenAL loopback device: what it
// renders, where it says it is, and when it says a track ended.
#include "JMALDevice.h"
#include "JMMp3Player.h"
#include "LogCapture.h"
#include "ScratchDir.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zelo {
namespace {

constexpr int kRate = JMALDevice::kLoopbackRate;

class JMMp3PlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    device = JMALDevice::openLoopback(kRate);
    ASSERT_NE(device, nullptr);
    device->makeCurrent();
    player = std::make_unique<JMMp3Player>();
    player->setEndHandler([this](uint64_t track) {
      ++ends;
      lastEnded = track;
    });
  }
  void TearDown() override { player.reset(); }

  std::string file(const std::string& name, const test::Bytes& bytes) {
    return dir.write(name, std::string(bytes.begin(), bytes.end()));
  }
  static test::Bytes tune(double seconds) {
    test::SineSpec spec;
    spec.rate = kRate;
    spec.frequency = 1000;
    spec.seconds = seconds;
    return test::makeSineMp3(spec);
  }
  // Mixes seconds of output a few times faster than real time, leaving the
  // streaming thread time to refill.
  std::vector<int16_t> render(double seconds) {
    std::vector<int16_t> out;
    const int chunk = kRate / 100;
    std::vector<int16_t> part(static_cast<size_t>(chunk) * 2);
    for (int done = 0; done < seconds * kRate; done += chunk) {
      device->render(part.data(), chunk);
      out.insert(out.end(), part.begin(), part.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    return out;
  }
  static size_t soundingFrames(const std::vector<int16_t>& out) {
    size_t count = 0;
    for (size_t f = 0; f + 441 <= out.size() / 2; f += 441)
      count += test::rms(out, 0, f, f + 441) > 1000 ? 441 : 0;
    return count;
  }
  // The streaming thread notices an end within a period or two.
  void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

  test::ScratchDir dir;
  std::unique_ptr<JMALDevice> device;
  std::unique_ptr<JMMp3Player> player;
  std::atomic<int> ends{0};
  std::atomic<uint64_t> lastEnded{0};
};

TEST_F(JMMp3PlayerTest, PlaysItsLoopsThenReportsOneEnd) {
  player->playMp3(file("a.mp3", tune(0.4)), 1, 0);
  EXPECT_NEAR(player->getDuration(), 0.4, 0.01);
  std::vector<int16_t> out = render(1.2);
  settle();
  EXPECT_NEAR(soundingFrames(out), 0.8 * kRate, 0.03 * kRate);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(lastEnded, player->track());
}

TEST_F(JMMp3PlayerTest, ForeverNeverEnds) {
  player->playMp3(file("a.mp3", tune(0.3)), -1, 0);
  std::vector<int16_t> out = render(1.5);
  settle();
  EXPECT_EQ(ends, 0);
  EXPECT_GT(soundingFrames(out), 1.4 * kRate);
}

TEST_F(JMMp3PlayerTest, StopKeepsThePlaceAndResumePlaysOnFromIt) {
  player->playMp3(file("a.mp3", tune(2.0)), 0, 1.0f);
  EXPECT_NEAR(player->getCurrentTime(), 1.0, 0.01);
  render(0.5);
  player->stopMp3();
  double stopped = player->getCurrentTime();
  EXPECT_NEAR(stopped, 1.5, 0.1);
  // The library fades a stopped source out within the first 10 ms.
  EXPECT_LE(soundingFrames(render(0.3)), 441u);
  EXPECT_DOUBLE_EQ(player->getCurrentTime(), stopped);
  player->resumeMp3();
  EXPECT_NEAR(player->getCurrentTime(), stopped, 0.01);
  std::vector<int16_t> out = render(0.8);
  settle();
  EXPECT_NEAR(soundingFrames(out), 0.5 * kRate, 0.05 * kRate);
  EXPECT_EQ(ends, 1);
  // A finished track has rewound: a resume plays it again from the start.
  EXPECT_EQ(player->getCurrentTime(), 0);
  player->pauseMp3();
  player->resumeMp3();
  EXPECT_GT(soundingFrames(render(0.3)), 0.25 * kRate);
  EXPECT_EQ(ends, 1);
}

TEST_F(JMMp3PlayerTest, AFileItCannotOpenPlaysNothingAndNeverEnds) {
  test::LogCapture log;
  player->playMp3(file("noise.mp3", test::Bytes(5000, 0x33)), 0, 0);
  player->resumeMp3();
  EXPECT_EQ(player->getDuration(), 0);
  EXPECT_EQ(player->getCurrentTime(), 0);
  EXPECT_EQ(soundingFrames(render(0.3)), 0u);
  player->playMp3(dir.file("missing.mp3"), 0, 0);
  settle();
  EXPECT_EQ(ends, 0);
}

TEST_F(JMMp3PlayerTest, OggMusicIsKnownByItsMagic) {
  test::SineSpec spec;
  spec.rate = kRate;
  spec.channels = 2;
  spec.seconds = 0.5;
  player->playMp3(file("song.mp3", test::makeSineOgg({spec})), 0, 0);
  EXPECT_NEAR(player->getDuration(), 0.5, 0.01);
  std::vector<int16_t> out = render(0.8);
  settle();
  EXPECT_NEAR(soundingFrames(out), 0.5 * kRate, 0.03 * kRate);
  EXPECT_GT(test::toneLevel(out, 0, kRate, 440), 0.1);
  EXPECT_EQ(ends, 1);
}

} // namespace
} // namespace zelo
