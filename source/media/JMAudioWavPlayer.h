#pragma once
// Plays short sounds through OpenAL. A sound is decoded once into PCM held
// in memory and cached under its URL, and handed to OpenAL once: every play
// of it attaches that one buffer to a source of a pool that grows 10 at a
// time up to the library's limit, so a play copies nothing. Finished sources
// are found by polling (update), and sounds not played for the
// garbage-collection time are freed (releaseIdleWaves).
//
// Threads: every member is called on the script thread, except that the
// host may make the device's context current or not on the main thread
// around an interruption. Given a way to answer the script thread, the
// player starts, changes, stops and polls its sources on its own "sound"
// thread, in the order asked, so a play costs the caller no OpenAL call
// (each waits on the mixer); ends and failures come back as posted answers.
// It then decodes sounds asked for with decodeWave on a "sound decode"
// worker, which also hands the PCM to OpenAL, and posts the sound back: one
// decode a URL, however many ask while it runs. A decode every waiter has
// given up on is dropped before it starts. A sound whose PCM OpenAL refuses
// is answered as one that does not decode. Without a way to answer it does
// all of that at once on the caller.
#include "JMALDevice.h"
#include "OpenALSourceInfo.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelo {

class JMAudioInterface;
class JMBuffer;
class JMWorkerThread;
class JMWaveInfo;

class JMAudioWavPlayer {
public:
  static constexpr int kSourceStep = 10;
  // OpenAL Soft's default number of sources.
  static constexpr int kSourceCap = 256;
  // Reads a URL's bytes without downloading; false when they are not here.
  using LocalBytes = std::function<bool(const std::string& url, JMBuffer& out)>;
  // Runs a task on the script thread, later.
  using Answers = std::function<void(std::function<void()>)>;
  // Thread: script. The sound of a URL, decoded and handed to OpenAL, or
  // null when its bytes do not decode; first is true for one answer of the
  // decode that made the sound.
  using WaveReady = std::function<void(JMWaveInfo* wave, bool first)>;
  // How a sound starts: gain, media seconds per second, seconds into it.
  struct PlayParams {
    float gain = 1.0f;
    float rate = 1.0f;
    float offset = 0.0f;
    bool loop = false;
  };

  JMAudioWavPlayer(LocalBytes localBytes, std::unique_ptr<JMALDevice> device,
                   Answers answers = nullptr);
  ~JMAudioWavPlayer();
  JMAudioWavPlayer(const JMAudioWavPlayer&) = delete;
  JMAudioWavPlayer& operator=(const JMAudioWavPlayer&) = delete;

  void createOpenALSource();
  // Never null: at the cap the oldest playing sound makes room (its owner
  // hears it ended).
  OpenALSourceInfo* getFreeSource();
  // Null when the sound cannot be had or handed to OpenAL; a start that
  // OpenAL refuses later is told to the owner (onPlayFailed).
  OpenALSourceInfo* playAudio(JMAudioInterface* owner, const std::string& url, bool ogg,
                              const PlayParams& params);
  OpenALSourceInfo* playAudio(JMAudioInterface* owner, const std::string& url, bool ogg);
  JMWaveInfo* AddWaveInfo(const std::string& url, const unsigned char* data, int32_t length,
                          bool ogg);
  // Answers at once with the cached sound of url, or joins its decode in
  // flight; false, ready untouched, when neither.
  bool awaitWave(const std::string& url, WaveReady& ready);
  // As awaitWave, else decodes bytes (kept alive until then) as the sound
  // of url.
  void decodeWave(const std::string& url, std::shared_ptr<const unsigned char[]> bytes,
                  int32_t length, bool ogg, WaveReady ready);
  // A sound's bytes and their length, null when there are none. Thread:
  // decode worker.
  using ReadBytes = std::function<std::shared_ptr<const unsigned char[]>(int32_t& length)>;
  // As decodeWave, with the bytes read on the worker (none: a sound that
  // does not decode).
  void decodeRead(const std::string& url, ReadBytes read, bool ogg, WaveReady ready);
  // One waiter of url's decode in flight no longer wants its answer; with
  // none left the decode is dropped (if it has not started) and no one hears
  // of it.
  void abandonWave(const std::string& url);
  // Null when OpenAL refuses the buffer.
  OpenALSourceInfo* playAudioFromBuffer(JMAudioInterface* owner, const unsigned char* pcm,
                                        int32_t length, int32_t rate, int bitsPerSample,
                                        int channels);
  void stopAudio(OpenALSourceInfo* info);
  void setVolume(OpenALSourceInfo* info, float gain);
  // Media seconds per second; the pitch follows. Offsets and the end stay
  // in the sound's own seconds.
  void setRate(OpenALSourceInfo* info, float rate);
  // OpenAL repeats the buffer itself: no gap between passes.
  void setLooping(OpenALSourceInfo* info, bool loop);
  // Seconds into its sound a playing source is (0 when it plays nothing),
  // and a move there. The head goes on with the clock from where the sound
  // thread started or moved the source, as a browser's does, not in the
  // steps the mixer takes; a start or move not yet done reads where it goes.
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
  // Returns once the sound thread has done everything asked of it so far.
  void drain();
  // Starts the sound thread has made, for checks. Thread: any.
  uint64_t startsDone() const { return m_startsDone.load(std::memory_order_acquire); }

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
  // A free source, set to play buffer for owner; the sound thread starts it.
  OpenALSourceInfo* start(JMAudioInterface* owner, uint32_t buffer, bool shared, double seconds,
                          const PlayParams& params);
  // Where the head is now, kept there while the sound thread does change.
  void moveHead(OpenALSourceInfo* info, std::function<void()> change);
  // Thread: script. A decode asked in epoch is over: the sound (null when
  // refused) is cached and its waiters hear of it.
  struct Decoding {
    std::vector<WaveReady> waiting;
    // Waiters that have not given up.
    int32_t wanted = 0;
    // Set once none wants it; also tells one decode of a URL from the next.
    std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
  };
  // A new sound from the caller's bytes, or null. Thread: decode worker.
  using Decode = std::function<JMWaveInfo*()>;
  void startDecode(const std::string& url, WaveReady ready, Decode decode);
  void finishDecode(const std::string& url, const std::shared_ptr<std::atomic<bool>>& decode,
                    std::unique_ptr<JMWaveInfo> wave);
  // A dropped sound's buffer goes once no source holds it any more.
  void retireBuffer(uint32_t buffer);
  void deleteRetiredBuffers();
  // Thread: script. The sound thread found this play over (or refused it).
  void finished(OpenALSourceInfo* info, uint64_t play, bool failed);
  void toSound(std::function<void()> task);
  void toScript(std::function<void()> task);

  // Thread: sound, all of these.
  void startSound(OpenALSourceInfo* info, uint64_t play, uint32_t buffer, bool shared,
                  const PlayParams& params);
  void silence(OpenALSourceInfo* info, bool detach);
  void detach(OpenALSourceInfo* info);
  void poll();

  std::unique_ptr<JMALDevice> m_device;
  LocalBytes m_localBytes;
  std::unordered_map<std::string, std::unique_ptr<JMWaveInfo>> m_waves;
  Answers m_answers;
  std::unique_ptr<JMWorkerThread> m_soundThread;
  std::unique_ptr<JMWorkerThread> m_decodeThread;
  // URLs being decoded and who waits for each; a clear drops them all.
  std::unordered_map<std::string, Decoding> m_decoding;
  std::atomic<uint64_t> m_startsDone{0};
  std::atomic<bool> m_pollQueued{false};
  std::vector<OpenALSourceInfo*> m_sounding; // the sound thread's
  std::vector<std::unique_ptr<OpenALSourceInfo>> m_pool;
  int m_cursor = 0;
  uint64_t m_starts = 0;
  std::vector<uint32_t> m_retired;
  bool m_capLogged = false;
};

} // namespace zelo
