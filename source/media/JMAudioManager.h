#pragma once
// The process-wide entry to sound: owns the sound-effect player and the
// music player of the current track, and keeps the music mute, volume and
// stopped flags that decide whether music comes back after an interruption.
//
// Threads: getInstance may be reached from any thread and creates the
// manager once under a lock; onMusicTrackEnded comes from the host player's
// thread and only posts; every other call runs on the script thread.
#include "JMAudioWavPlayer.h"
#include "JMMusicLoader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMAudioInterface;
class JMAudioMp3Player;
class JMWaveInfo;
struct OpenALSourceInfo;

class JMAudioManager {
public:
  static JMAudioManager* getInstance();
  // The manager if it has been made and the process is not ending, or null.
  static JMAudioManager* existing();
  // Thread: main, once no script runs. The manager goes with its players:
  // their threads are joined and what they had not done yet is dropped. A
  // later getInstance makes a new one.
  static void shutdown();
  ~JMAudioManager();

  // Thread: the host player's. A track ended by itself: its owner hears of
  // it on the script thread, unless another track has started since.
  static void onMusicTrackEnded(uint64_t track);

  // The track another owner held stops, and that owner hears it was taken.
  void playMp3(const char* path, int32_t loops, double start, JMAudioInterface* owner);
  void stopMp3();
  void pauseMp3();
  void resumeMp3();
  void setMp3Mute(bool mute);
  bool getMp3Mute() const { return m_mute; }
  void setMp3Volume(float volume);
  // The host player keeps the rate for the tracks it plays after.
  void setMp3Rate(float rate);
  bool getMp3Stopped() const { return m_stopped; }
  double getMp3CurrentTime();
  // Playing or paused, the track goes on from there (paused, it stays so).
  void setMp3CurrentTime(double seconds);
  double getMp3Duration();
  // True while owner's track is the current one.
  bool ownsMp3(const JMAudioInterface* owner) const;
  void delMp3Interface(JMAudioInterface* owner);
  // The end of an audio-session interruption: music comes back unless it
  // was muted or stopped.
  void resumeAfterInterruption();
  // Thread: main. No OpenAL context is current while the system holds the
  // sound output; the effects' context is current again after.
  void suspendOutput(bool suspend);

  void updateWav();
  // Thread: script. A sound plays whose end the frames must find.
  bool soundPlaying() const;
  void releaseIdleWaves();
  void stopAllAndClear();
  OpenALSourceInfo* playWav(JMAudioInterface* owner, const std::string& url, bool ogg,
                            const JMAudioWavPlayer::PlayParams& params = {});
  void setWavLooping(OpenALSourceInfo* info, bool loop);
  void stopWav(OpenALSourceInfo* info);
  void setWavVolume(OpenALSourceInfo* info, float gain);
  void setWavRate(OpenALSourceInfo* info, float rate);
  void delWavInterface(JMAudioInterface* owner);
  // The sound of a URL, decoded off the script thread (see the player).
  bool awaitWave(const std::string& url, JMAudioWavPlayer::WaveReady& ready);
  void decodeWave(const std::string& url, std::shared_ptr<const unsigned char[]> bytes,
                  int32_t length, bool ogg, JMAudioWavPlayer::WaveReady ready);
  void decodeRead(const std::string& url, JMAudioWavPlayer::ReadBytes read, bool ogg,
                  JMAudioWavPlayer::WaveReady ready) {
    m_wavPlayer->decodeRead(url, std::move(read), ogg, std::move(ready));
  }
  void abandonWave(const std::string& url) { m_wavPlayer->abandonWave(url); }
  JMWaveInfo* findWaveInfo(const std::string& url);
  // A music source's local copy and length, made off the script thread
  // (see the loader).
  void prepareMusic(std::string path, JMMusicLoader::ReadBytes read, JMMusicLoader::GivenUp givenUp,
                    JMMusicLoader::Ready ready) {
    m_musicLoader->prepare(std::move(path), std::move(read), std::move(givenUp), std::move(ready));
  }

  JMAudioWavPlayer& wavPlayer() { return *m_wavPlayer; }

private:
  JMAudioManager();

  std::unique_ptr<JMAudioMp3Player> m_mp3Player;
  std::unique_ptr<JMAudioWavPlayer> m_wavPlayer;
  std::unique_ptr<JMMusicLoader> m_musicLoader;
  bool m_mute = false;
  float m_volume = 1.0f;
  bool m_stopped = false;
};

} // namespace zelo
