// The sound-effect player on an OpenAL loopback device: what it renders is
// checked sample by sample.
#include "JMAudioInterface.h"
#include "JMAudioWavPlayer.h"
#include "JMBuffer.h"
#include "JMSystemConfig.h"
#include "JMWaveInfo.h"
#include "LogCapture.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zelo {
namespace {

using test::Bytes;

// Frame counts and tone checks in these tests are at this rate, not the file's own: a 22050 Hz
// sound of 0.25 s still has to fill 0.25 * kWavRate frames of output.
constexpr int kWavRate = JMALDevice::kLoopbackRate;

// The count needs no lock: in the threaded tests the owner is called from PostedAnswers::run, on
// the test's own thread.
struct CountingOwner : JMAudioInterface {
  int ends = 0;
  void onPlayEnd() override { ++ends; }
};

// What a threaded player posts back, run when the test says, as the script
// thread would run it.
class PostedAnswers {
public:
  // The returned function keeps a bare this, so the object has to outlive the player that posts to
  // it. The threaded tests declare it before the player for that reason, as locals are destroyed
  // in reverse order.
  JMAudioWavPlayer::Answers sink() {
    return [this](std::function<void()> task) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_tasks.push_back(std::move(task));
    };
  }
  void run() {
    std::vector<std::function<void()>> taken;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      // The tasks are swapped out under the lock and run after it is released. A task that posted
      // again while the lock was held would deadlock on this non-recursive mutex; as it is, its
      // post waits for the next run.
      taken.swap(m_tasks);
    }
    for (auto& task : taken) task();
  }
  // Runs answers as they come until done says so (or a long while passed).
  bool runUntil(const std::function<bool()>& done) {
    // 10000 rounds of at least 1 ms give a slow worker ten seconds or more before the test fails.
    for (int i = 0; i < 10000 && !done(); ++i) {
      run();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again because the last round may have run the awaited answer after the loop condition
    // was checked.
    return done();
  }

private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_tasks;
};

// Gives a decode bytes of its own, held by shared ownership, so a worker can go on reading them
// after the test's vector is gone. The block is exactly as long as the input, which lets a memory
// checker see a read past the end.
std::shared_ptr<const unsigned char[]> sharedCopy(const Bytes& bytes) {
  std::shared_ptr<unsigned char[]> copy(new unsigned char[bytes.size()]);
  std::memcpy(copy.get(), bytes.data(), bytes.size());
  return copy;
}

class WavPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto device = JMALDevice::openLoopback(kWavRate);
    ASSERT_NE(device, nullptr);
    // The loader looks in files at the time of the call, so a test can add or remove a URL after
    // SetUp and change what the next load finds.
    player = std::make_unique<JMAudioWavPlayer>(
        [this](const std::string& url, JMBuffer& out) {
          // Counted before the lookup, so a read that finds nothing counts too.
          ++localReads;
          auto found = files.find(url);
          if (found == files.end() || !out.create(static_cast<int64_t>(found->second.size())))
            return false;
          std::memcpy(out.data(), found->second.data(), found->second.size());
          return true;
        },
        std::move(device));
  }
  // The configuration is a singleton that outlives the fixture. Without this reset the 40 set by
  // the expiry test would carry over into later tests in the same process.
  void TearDown() override { JMSystemConfig::getInstance().soundGarbageCollectionTime = 30000; }

  std::vector<int16_t> render(double seconds) {
    // The product is cut to whole frames before doubling for the two interleaved channels, so
    // out.size() / 2 below is exactly the frame count. On a loopback device a sound moves on just
    // as far as is rendered here, whatever the wall clock does.
    std::vector<int16_t> out(static_cast<size_t>(seconds * kWavRate) * 2);
    player->device().render(out.data(), static_cast<int>(out.size() / 2));
    return out;
  }
  OpenALSourceInfo* playTone(const std::string& url, const test::SineSpec& spec,
                             JMAudioInterface* owner = nullptr) {
    files[url] = test::makeSineWave(spec);
    return player->playAudio(owner, url, false);
  }

  std::map<std::string, Bytes> files;
  int localReads = 0;
  // Declared after files and localReads, so it is destroyed before them: its loader reaches both
  // through this.
  std::unique_ptr<JMAudioWavPlayer> player;
};

// Plays one file per format and checks three things in the output: the pitch, by comparing two
// tone levels, the length, by counting sounding frames, and that a source was given at all.
TEST_F(WavPlayerTest, EveryFormatPlaysAtItsPitchForItsLength) {
  struct Case {
    const char* name;
    test::SineSpec spec;
    bool ogg;
  } cases[] = {
      {"8-bit mono", {22050, 1, 8, false, 440, 0.25, 0.5}, false},
      {"16-bit stereo", {44100, 2, 16, false, 660, 0.30, 0.5}, false},
      {"24-bit mono", {32000, 1, 24, false, 550, 0.20, 0.5}, false},
      {"float stereo", {48000, 2, 32, true, 880, 0.25, 0.5}, false},
      {"ogg stereo", {44100, 2, 16, false, 500, 0.30, 0.5}, true},
  };
  for (const auto& c : cases) {
    // A URL per case, so that a sound cached for an earlier case cannot stand in for this one.
    std::string url = std::string("http://127.0.0.1/") + c.name + (c.ogg ? ".ogg" : ".wav");
    files[url] = c.ogg ? test::makeSineOgg({c.spec}) : test::makeSineWave(c.spec);
    ASSERT_NE(player->playAudio(nullptr, url, c.ogg), nullptr) << c.name;
    // The extra 0.2 s leaves silence after the sound, without which a sound that ran too long
    // would go unnoticed.
    std::vector<int16_t> out = render(c.spec.seconds + 0.2);
    double at = test::toneLevel(out, 0, kWavRate, c.spec.frequency);
    // A control tone a quarter higher, 550 Hz for the 440 Hz case. Noise or a wrongly resampled
    // sound would not put twenty times as much level on the right pitch as on this one.
    double off = test::toneLevel(out, 0, kWavRate, c.spec.frequency * 1.25);
    EXPECT_GT(at, 0.05) << c.name;
    EXPECT_GT(at, 20 * off) << c.name;
    // The tolerance is 10 ms, so the 0.25 s case has to sound for between 0.24 and 0.26 s.
    EXPECT_NEAR(test::soundingFrames(out), c.spec.seconds * kWavRate, 0.01 * kWavRate) << c.name;
    player->update();
  }
}

TEST_F(WavPlayerTest, PoolGrowsByTenAndTheSearchGoesRoundRobin) {
  test::LogCapture log;
  test::SineSpec spec;
  CountingOwner owner;
  // The five plays take entries 0 to 4 and leave the cursor at 5, one past the last entry taken.
  for (int i = 0; i < 5; ++i) playTone("http://127.0.0.1/a.wav", spec, &owner);
  EXPECT_EQ(player->cursor(), 5);
  // Rendering past the end finishes the sounds, but the owner's count is read after update(),
  // which is what finds finished sources and reports them.
  render(spec.seconds + 0.1);
  player->update();
  EXPECT_EQ(owner.ends, 5);
  // Entries 0 to 4 are free again, but the search starts after the last one
  // taken.
  EXPECT_EQ(player->playAudio(nullptr, "http://127.0.0.1/a.wav", false), &player->entry(5));
  // Nothing is rendered in between, so no entry frees itself. The nine plays take entries 6 to 9,
  // wrap round and take 0 to 4; with entry 5 that fills the ten without growing the pool.
  for (int i = 0; i < 9; ++i) player->playAudio(nullptr, "http://127.0.0.1/a.wav", false);
  EXPECT_EQ(player->poolSize(), 10u);
  OpenALSourceInfo* eleventh = player->playAudio(nullptr, "http://127.0.0.1/a.wav", false);
  EXPECT_EQ(player->poolSize(), 20u);
  EXPECT_EQ(eleventh, &player->entry(10));
  // After growth the cursor stands on the entry just taken, not one past it as it did after the
  // first five plays.
  EXPECT_EQ(player->cursor(), 10);
  EXPECT_TRUE(log.contains("createOpenALSource current num=20"));
}

TEST_F(WavPlayerTest, TheReaperTellsOwnersOnlyOfSoundsThatEnded) {
  CountingOwner shortOwner, longOwner, stoppedOwner;
  test::SineSpec brief;
  brief.seconds = 0.1;
  test::SineSpec longer;
  longer.seconds = 1.0;
  playTone("http://127.0.0.1/brief.wav", brief, &shortOwner);
  playTone("http://127.0.0.1/long.wav", longer, &longOwner);
  OpenALSourceInfo* stopped = playTone("http://127.0.0.1/long.wav", longer, &stoppedOwner);
  player->stopAudio(stopped);
  // 0.3 s is past the end of the 0.1 s sound and well inside the 1 s one, so a single update()
  // meets one ended, one playing and one stopped source.
  render(0.3);
  player->update();
  EXPECT_EQ(shortOwner.ends, 1);
  EXPECT_EQ(longOwner.ends, 0);
  EXPECT_EQ(stoppedOwner.ends, 0);
  // A detached owner is not told; stopping a reaped source does nothing.
  player->delAudioInterface(&longOwner);
  // This brings the total to 1.3 s, so the long sound has ended as well and its owner's count
  // stays at 0 because it was detached, not because the sound still runs.
  render(1.0);
  player->update();
  EXPECT_EQ(longOwner.ends, 0);
  player->stopAudio(stopped);
  EXPECT_EQ(shortOwner.ends, 1);
}

// With a sound thread the work is done in the order asked: a sound stopped
// right after its play is never heard, one started at an offset is heard
// from there; its end comes back as an answer, run where the answers go.
TEST_F(WavPlayerTest, OnItsSoundThreadWorkKeepsItsOrderAndEndsComeBackAsAnswers) {
  PostedAnswers answers;
  // There is no loader here, so the sounds have to be put in the cache with AddWaveInfo before
  // they are played.
  JMAudioWavPlayer threaded(nullptr, JMALDevice::openLoopback(kWavRate), answers.sink());
  for (auto [url, frequency] : {std::pair{"heard.wav", 440.0}, std::pair{"cut.wav", 660.0}}) {
    Bytes file = test::makeSineWave({22050, 1, 16, false, frequency, 0.3, 0.5});
    threaded.AddWaveInfo(url, file.data(), static_cast<int32_t>(file.size()), false);
  }
  CountingOwner heardOwner, cutOwner;
  JMAudioWavPlayer::PlayParams fromTheMiddle;
  // Starting 0.2 s into a 0.3 s sound leaves 0.1 s to hear, which is the length checked below.
  fromTheMiddle.offset = 0.2f;
  ASSERT_NE(threaded.playAudio(&heardOwner, "heard.wav", false, fromTheMiddle), nullptr);
  threaded.stopAudio(threaded.playAudio(&cutOwner, "cut.wav", false));
  threaded.drain();
  // Both starts were carried out, so the silence of the second sound comes from its stop and not
  // from a play that was dropped.
  EXPECT_EQ(threaded.startsDone(), 2u);
  std::vector<int16_t> out(static_cast<size_t>(0.4 * kWavRate) * 2);
  threaded.device().render(out.data(), static_cast<int>(out.size() / 2));
  EXPECT_GT(test::toneLevel(out, 0, kWavRate, 440), 0.02);
  EXPECT_LT(test::toneLevel(out, 0, kWavRate, 660), 0.002);
  EXPECT_NEAR(test::soundingFrames(out), 0.1 * kWavRate, 0.01 * kWavRate);
  threaded.update();
  threaded.drain();
  // The sound thread has already handled the end by now, but the owner is told by the posted task,
  // which has not been run yet.
  EXPECT_EQ(heardOwner.ends, 0);
  answers.run();
  EXPECT_EQ(heardOwner.ends, 1);
  EXPECT_EQ(cutOwner.ends, 0);
  EXPECT_FALSE(threaded.anyPlaying());
}

// A threaded player decodes on its worker, hands the sound to OpenAL there
// and answers only through what it posts: the requests for a URL made while
// its decode runs share it (the later ones' bytes are never decoded), a
// refusal answers null, a cached sound answers at once, and a decode asked
// before a clear answers no one.
TEST_F(WavPlayerTest, DecodesRunBesideTheCallerOnceAUrlAndAnswerAsPosted) {
  PostedAnswers answers;
  JMAudioWavPlayer threaded(nullptr, JMALDevice::openLoopback(kWavRate), answers.sink());
  Bytes good = test::makeSineOgg({{22050, 1, 16, false, 440, 0.3, 0.5}});
  Bytes junk(64, 0x5a);
  // What one listener was told. The call count tells a null answer from no answer at all, since
  // both leave wave null.
  struct Heard {
    JMWaveInfo* wave = nullptr;
    bool first = false;
    int calls = 0;
  };
  // Written where the answers run, on the test's thread, so it has no lock. Reading it with
  // operator[] creates a missing entry, which is why absence is checked with count().
  std::map<std::string, Heard> heard;
  auto listener = [&heard](const std::string& name) -> JMAudioWavPlayer::WaveReady {
    return [&heard, name](JMWaveInfo* wave, bool first) {
      heard[name] = {wave, first, heard[name].calls + 1};
    };
  };
  auto decode = [&](const std::string& url, const Bytes& bytes, const std::string& name) {
    threaded.decodeWave(url, sharedCopy(bytes), static_cast<int32_t>(bytes.size()), true, listener(name));
  };
  decode("a.ogg", good, "asked");
  // Junk under the same URL shows that the request joins the running decode: if these bytes were
  // decoded, this listener would get null instead of the first one's sound.
  decode("a.ogg", junk, "asked again");
  JMAudioWavPlayer::WaveReady waiting = listener("waiting");
  EXPECT_TRUE(threaded.awaitWave("a.ogg", waiting));
  JMAudioWavPlayer::WaveReady unknown = listener("unknown");
  EXPECT_FALSE(threaded.awaitWave("b.ogg", unknown));
  // Given up by all its waiters, a decode answers no one and caches nothing;
  // given up by one of two, the other hears of it.
  decode("gone.ogg", good, "gone");
  JMAudioWavPlayer::WaveReady alsoGone = listener("also gone");
  EXPECT_TRUE(threaded.awaitWave("gone.ogg", alsoGone));
  // abandonWave is given just the URL, so it takes one waiter off per call; two calls are needed
  // for the two listeners.
  threaded.abandonWave("gone.ogg");
  threaded.abandonWave("gone.ogg");
  decode("kept.ogg", good, "given up");
  JMAudioWavPlayer::WaveReady keeps = listener("keeps");
  EXPECT_TRUE(threaded.awaitWave("kept.ogg", keeps));
  threaded.abandonWave("kept.ogg");
  // PCM that OpenAL refuses (a sample rate it cannot take) is no sound.
  Bytes refusedRate = test::makeSineWave({});
  // Bytes 24 to 27 of the header hold the sample rate, which becomes 4294967295 Hz. That also lies
  // outside the 3000 to 768000 Hz named in the parser's own refusal.
  for (size_t i = 24; i < 28; ++i) refusedRate[i] = 0xff;
  threaded.decodeWave("rate.wav", sharedCopy(refusedRate), static_cast<int32_t>(refusedRate.size()), false,
                      listener("rate"));
  decode("bad.ogg", junk, "refused");
  // Holds however far the worker has come, because answers wait in PostedAnswers until the test
  // runs them.
  EXPECT_TRUE(heard.empty());
  // The decode asked last is the one waited for; the checks after it rely on the earlier ones
  // having been answered by then.
  ASSERT_TRUE(answers.runUntil([&] { return heard.count("refused") > 0; }));
  EXPECT_EQ(heard.count("gone") + heard.count("also gone"), 0u);
  EXPECT_EQ(threaded.findWaveInfo("gone.ogg"), nullptr);
  EXPECT_NE(heard["keeps"].wave, nullptr);
  EXPECT_EQ(heard["rate"].calls, 1);
  EXPECT_EQ(heard["rate"].wave, nullptr);
  JMWaveInfo* wave = heard["asked"].wave;
  ASSERT_NE(wave, nullptr);
  EXPECT_NEAR(wave->seconds(), 0.3, 0.01);
  EXPECT_NE(wave->m_alBuffer, 0u);
  for (const char* name : {"asked", "asked again", "waiting"}) {
    EXPECT_EQ(heard[name].wave, wave) << name;
    EXPECT_EQ(heard[name].calls, 1) << name;
    // The first flag marks the listener whose request started the decode; those that joined get
    // the same sound with the flag false.
    EXPECT_EQ(heard[name].first, std::string(name) == "asked") << name;
  }
  EXPECT_EQ(heard["refused"].wave, nullptr);
  EXPECT_EQ(threaded.findWaveInfo("bad.ogg"), nullptr);
  JMAudioWavPlayer::WaveReady late = listener("late");
  EXPECT_TRUE(threaded.awaitWave("a.ogg", late));
  // No posted task was run since awaitWave, so the answer for a cached sound came inside that
  // call.
  EXPECT_EQ(heard["late"].wave, wave);
  // A play attaches the buffer made on the worker.
  OpenALSourceInfo* played = threaded.playAudio(nullptr, "a.ogg", true);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->buffer, wave->m_alBuffer);
  threaded.stopAudio(played);

  decode("c.ogg", good, "cleared");
  threaded.clearAllWaves();
  // Serves as a marker: once this later decode has answered, an answer for c.ogg would have
  // arrived too, so its absence means something.
  decode("d.ogg", good, "after the clear");
  ASSERT_TRUE(answers.runUntil([&] { return heard.count("after the clear") > 0; }));
  EXPECT_EQ(heard.count("cleared"), 0u);
  EXPECT_EQ(threaded.findWaveInfo("c.ogg"), nullptr);
  EXPECT_NE(threaded.findWaveInfo("d.ogg"), nullptr);
  threaded.drain();
}

TEST_F(WavPlayerTest, GainAndStopSilenceOnlyTheirSource) {
  test::SineSpec spec;
  // The renders below add up to 0.5 s, so the muted sound lasts throughout. The second sound is
  // stopped after 0.2 s of its 0.5 s, which makes the final silence the work of the stop and not
  // of its natural end.
  spec.seconds = 0.5;
  OpenALSourceInfo* first = playTone("http://127.0.0.1/g.wav", spec);
  player->setVolume(first, 0.0f);
  EXPECT_LT(test::rms(render(0.2), 0, 0, kWavRate), 1.0);
  OpenALSourceInfo* second = player->playAudio(nullptr, "http://127.0.0.1/g.wav", false);
  EXPECT_GT(test::rms(render(0.2), 0, 0, kWavRate), 3000.0);
  player->stopAudio(second);
  // The library fades a stopped source out over a few milliseconds.
  EXPECT_LT(test::rms(render(0.1), 0, kWavRate / 100, kWavRate), 1.0);
}

TEST_F(WavPlayerTest, IdleSoundsExpireAndDecodeAgainFromTheLocalBytes) {
  test::LogCapture log;
  test::SineSpec spec;
  files["http://127.0.0.1/e.wav"] = test::makeSineWave(spec);
  Bytes other = test::makeSineWave({8000, 1, 8, false, 300, 0.1, 0.5});
  // The same URL added twice keeps the first decoded sound.
  JMWaveInfo* first = player->AddWaveInfo("http://127.0.0.1/e.wav",
                                          files["http://127.0.0.1/e.wav"].data(),
                                          static_cast<int32_t>(files["http://127.0.0.1/e.wav"].size()),
                                          false);
  EXPECT_EQ(player->AddWaveInfo("http://127.0.0.1/e.wav", other.data(),
                                static_cast<int32_t>(other.size()), false),
            first);
  // The sound was added a moment ago, so the first release keeps it. The 60 ms sleep then carries
  // it past the limit of 40 and the second release drops it.
  JMSystemConfig::getInstance().soundGarbageCollectionTime = 40;
  player->releaseIdleWaves();
  EXPECT_EQ(player->cachedSounds(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  player->releaseIdleWaves();
  EXPECT_EQ(player->cachedSounds(), 0u);
  EXPECT_NE(player->playAudio(nullptr, "http://127.0.0.1/e.wav", false), nullptr);
  // The one read comes from the play after the expiry: AddWaveInfo was handed its bytes and did
  // not call the loader.
  EXPECT_EQ(localReads, 1);
  EXPECT_EQ(player->cachedSounds(), 1u);

  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  player->releaseIdleWaves();
  files.clear();
  EXPECT_EQ(player->playAudio(nullptr, "http://127.0.0.1/e.wav", false), nullptr);
  EXPECT_TRUE(log.contains("JMAudioWavPlayer::playAudio load res error"));
  // These bytes load but do not parse, so the failure is logged by AddWaveInfo instead of as a
  // load error.
  files["http://127.0.0.1/bad.wav"] = Bytes(64, 0);
  EXPECT_EQ(player->playAudio(nullptr, "http://127.0.0.1/bad.wav", false), nullptr);
  EXPECT_TRUE(log.contains("JMAudioWavPlayer::AddWaveInfo wave paser err"));
}

TEST_F(WavPlayerTest, AtTheSourceCapTheOldestSoundMakesRoom) {
  test::LogCapture log;
  test::SineSpec spec;
  spec.seconds = 2;
  CountingOwner firstOwner;
  OpenALSourceInfo* first = playTone("http://127.0.0.1/cap.wav", spec, &firstOwner);
  // Starts at 1 because the first sound already holds a source. With nothing rendered, no 2 s
  // sound can end and free one.
  for (int i = 1; i < JMAudioWavPlayer::kSourceCap; ++i)
    ASSERT_NE(player->playAudio(nullptr, "http://127.0.0.1/cap.wav", false), nullptr);
  EXPECT_EQ(player->poolSize(), static_cast<size_t>(JMAudioWavPlayer::kSourceCap));
  OpenALSourceInfo* stolen = player->playAudio(nullptr, "http://127.0.0.1/cap.wav", false);
  EXPECT_EQ(stolen, first);
  // The entry now belongs to the new play, which has no owner. The old owner must not be reachable
  // from it, or it would be told of the wrong sound's end.
  EXPECT_EQ(stolen->owner, nullptr);
  EXPECT_NE(player->playAudio(nullptr, "http://127.0.0.1/cap.wav", false), nullptr);
  EXPECT_EQ(player->poolSize(), static_cast<size_t>(JMAudioWavPlayer::kSourceCap));
  int capLines = 0;
  for (const auto& line : log.lines())
    capLines += line.find("the oldest sound stops") != std::string::npos;
  // Two sounds were cut short above, yet the line is logged once.
  EXPECT_EQ(capLines, 1);
  // The owner of the sound cut short hears it is over, once.
  player->stopAll();
  // Unlike an owner whose sound is stopped through stopAudio, the owner of a displaced sound does
  // hear of the end, though its entry was reused in the meantime.
  player->update();
  EXPECT_EQ(firstOwner.ends, 1);
}

TEST_F(WavPlayerTest, UnplayableFormatsAreReportedAndPlayedAsTheyCanBe) {
  test::LogCapture log;
  std::vector<int16_t> pcm(3 * 2000, 1000);
  auto bytes = reinterpret_cast<const unsigned char*>(pcm.data());
  // 12000 bytes are the 3 * 2000 samples at two bytes each. Three channels are logged as an error,
  // yet a source still comes back.
  EXPECT_NE(player->playAudioFromBuffer(nullptr, bytes, 12000, 22050, 16, 3), nullptr);
  EXPECT_TRUE(log.contains("JMAudioWavPlayer::playAudioFromBuffer sound channel error"));
  EXPECT_NE(player->playAudioFromBuffer(nullptr, bytes, 12001, 22050, 12, 1), nullptr);
  EXPECT_TRUE(log.contains("sound bitsPerSample error,only support 8 or 16"));
  // A rate OpenAL refuses gives no sound and leaves the entry free.
  EXPECT_EQ(player->playAudioFromBuffer(nullptr, bytes, 12000, 0, 16, 1), nullptr);
  EXPECT_TRUE(log.contains("OpenAL error"));
}

} // namespace
} // namespace zelo
