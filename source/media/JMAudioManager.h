#pragma once
// The process-wide entry to sound: owns the sound-effect player and
// forwards the script class's calls to it.
//
// Threads: getInstance may be reached from any thread and creates the
// manager once under a lock; every other call runs on the script thread.
#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMAudioInterface;
class JMAudioWavPlayer;
class JMWaveInfo;
struct OpenALSourceInfo;

class JMAudioManager {
public:
  static JMAudioManager* getInstance();
  ~JMAudioManager();

  void updateWav();
  void releaseIdleWaves();
  void stopAllAndClear();
  OpenALSourceInfo* playWav(JMAudioInterface* owner, const std::string& url, bool ogg);
  void stopWav(OpenALSourceInfo* info);
  void setWavVolume(OpenALSourceInfo* info, float gain);
  void delWavInterface(JMAudioInterface* owner);
  JMWaveInfo* addWaveInfo(const std::string& url, const unsigned char* data, int32_t length,
                          bool ogg);
  JMWaveInfo* findWaveInfo(const std::string& url);

  JMAudioWavPlayer& wavPlayer() { return *m_wavPlayer; }

private:
  JMAudioManager();

  std::unique_ptr<JMAudioWavPlayer> m_wavPlayer;
};

} // namespace zelo
