#pragma once
// Plays short sounds through OpenAL. A sound is decoded once into PCM held
// in memory and cached under its URL, and handed to OpenAL once: every play
// of it attaches that one buffer to a source of a pool that grows 10 at a
// time up to the library's limit, so a play copies nothing. Finished sources are found by polling (update), and sounds not
// played for the garbage-collection time are freed (releaseIdleWaves).
//
// Thread: script, everything, except that the host may make the device's
// context current or not on the main thread around an interruption.
#include "JMALDevice.h"
#include "OpenALSourceInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelo {

class JMAudioInterface;
class JMBuffer;
class JMWaveInfo;

class JMAudioWavPlayer {
public:
  static constexpr int kSourceStep = 10;
  // OpenAL Soft's default number of sources.
  static constexpr int kSourceCap = 256;
  // Reads a URL's bytes without downloading; false when they are not here.
  using LocalBytes = std::function<bool(const std::string& url, JMBuffer& out)>;

  JMAudioWavPlayer(LocalBytes localBytes, std::unique_ptr<JMALDevice> device);
  ~JMAudioWavPlayer();
  JMAudioWavPlayer(const JMAudioWavPlayer&) = delete;
  JMAudioWavPlayer& operator=(const JMAudioWavPlayer&) = delete;

  void createOpenALSource();
  // Never null: at the cap the oldest playing sound makes room.
  OpenALSourceInfo* getFreeSource();
  OpenALSourceInfo* playAudio(JMAudioInterface* owner, const std::string& url, bool ogg);
  JMWaveInfo* AddWaveInfo(const std::string& url, const unsigned char* data, int32_t length,
                          bool ogg);
  // Null when OpenAL refuses the buffer.
  OpenALSourceInfo* playAudioFromBuffer(JMAudioInterface* owner, const unsigned char* pcm,
                                        int32_t length, int32_t rate, int bitsPerSample,
                                        int channels);
  void releaseOpenAL(OpenALSourceInfo* info);
  void stopAudio(OpenALSourceInfo* info);
  void setVolume(OpenALSourceInfo* info, float gain);
  // Media seconds per second; the pitch follows. Offsets and the end stay
  // in the sound's own seconds.
  void setRate(OpenALSourceInfo* info, float rate);
  // OpenAL repeats the buffer itself: no gap between passes.
  void setLooping(OpenALSourceInfo* info, bool loop);
  // Seconds into its sound a playing source is (0 when it plays nothing),
  // and a move there.
  double position(const OpenALSourceInfo* info) const;
  void seek(OpenALSourceInfo* info, float seconds);
  void delAudioInterface(JMAudioInterface* owner);
  JMWaveInfo* findWaveInfo(const std::string& url) const;
  void update();
  // Whether a sound has not been found finished yet (update tells its end).
  bool anyPlaying() const;
  void releaseIdleWaves();
  void clearAllWaves();
  // Stops every playing sound without telling its owner; buffers stay
  // attached until the entry is next used.
  void stopAll();

  bool hasDevice() const { return m_device != nullptr; }
  JMALDevice& device() { return *m_device; }
  size_t poolSize() const { return m_pool.size(); }
  const OpenALSourceInfo& entry(size_t i) const { return *m_pool[i]; }
  int cursor() const { return m_cursor; }
  size_t cachedSounds() const { return m_waves.size(); }

private:
  OpenALSourceInfo* stealOldest();
  // The sound's OpenAL buffer, made on its first play; 0 when refused.
  uint32_t sharedBuffer(JMWaveInfo& wave);
  OpenALSourceInfo* playShared(JMAudioInterface* owner, uint32_t buffer);
  // A free source, stopped and reset; then playing buffer for owner.
  OpenALSourceInfo* takeSource();
  OpenALSourceInfo* start(OpenALSourceInfo* info, JMAudioInterface* owner, uint32_t buffer,
                          bool shared);
  // A dropped sound's buffer goes once no source holds it any more.
  void retireBuffer(uint32_t buffer);
  void deleteRetiredBuffers();
  static double bufferSeconds(uint32_t buffer);

  std::unique_ptr<JMALDevice> m_device;
  LocalBytes m_localBytes;
  std::unordered_map<std::string, std::unique_ptr<JMWaveInfo>> m_waves;
  std::vector<std::unique_ptr<OpenALSourceInfo>> m_pool;
  int m_cursor = 0;
  uint64_t m_starts = 0;
  std::vector<uint32_t> m_retired;
  bool m_capLogged = false;
};

} // namespace zelo
