#pragma once
// The OpenAL device and context the sound player draws its sources from.
// The default output is the system's; where there is none (servers, CI) a
// loopback device is mixed in real time by a pacing thread and its samples
// dropped, so sounds still play, end and report their end. A loopback device
// without the pacer mixes only when render is called, which lets tests look
// at the samples.
//
// Threads: made and destroyed on the thread that owns the player; render
// and the pacer mix under OpenAL's own device lock. The pacer rests while
// none of the sources started on it plays, so an idle game costs no mixing.
#include <AL/alc.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zelo {

class JMALDevice {
public:
  static constexpr int kLoopbackRate = 44100;

  // The default output, or the silent real-time one (logged once a process).
  static std::unique_ptr<JMALDevice> openDefault();
  // The sound library and the system's sound layer below it write their
  // own lines to standard error when no sound card answers; the engine's
  // one line on the silent output says what matters. A level set from
  // outside (ALSOFT_LOGLEVEL) is kept. Thread: main, before other threads
  // run (it sets the environment); later calls do nothing.
  static void quietLibraries();
  // The silent real-time output: a loopback device its pacer mixes.
  static std::unique_ptr<JMALDevice> openSilent();
  // A loopback device mixing 16-bit stereo at rate when render is called.
  // Null when the library lacks the loopback extension.
  static std::unique_ptr<JMALDevice> openLoopback(int rate);

  ~JMALDevice();
  JMALDevice(const JMALDevice&) = delete;
  JMALDevice& operator=(const JMALDevice&) = delete;

  ALCcontext* context() const { return m_context; }
  bool silent() const { return m_pacer.joinable(); }
  int rate() const { return m_rate; }
  // Makes this device's context the current one of the process.
  void makeCurrent() const;
  // Loopback only: mixes frames of interleaved 16-bit stereo into out.
  void render(int16_t* out, int frames);
  // Thread: any, right after alSourcePlay of source on the current context:
  // the silent output mixes until that source no longer plays.
  static void sourceStarted(unsigned source);

private:
  JMALDevice(ALCdevice* device, bool loopback, int rate);
  void startPacer();
  void pace();
  // Thread: pacer. Waits while no started source plays.
  bool waitForPlayingSource();
  void forgetQuietSources();

  ALCdevice* m_device = nullptr;
  ALCcontext* m_context = nullptr;
  bool m_loopback = false;
  int m_rate = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_watchMutex;
  std::condition_variable m_watchWake;
  std::vector<unsigned> m_watched; // sources started since they last stopped
  bool m_watching = false; // the pacer thread can ask OpenAL of its sources
  std::thread m_pacer;
};

} // namespace zelo
