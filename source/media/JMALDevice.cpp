/*
 * Opens an OpenAL output: the default device, or a loopback device that renders only when asked.
 * When no default device can be used, openDefault falls back to a silent loopback whose pacer
 * thread renders 10 ms blocks and drops them, so sources still advance and end. sourceStarted adds
 * a source to the paced device's watch list and wakes the pacer, which forgets sources that no
 * longer play and rests once the list is empty. Where both mutexes are held, pacedDeviceMutex is
 * taken before m_watchMutex.
 */
#include "JMALDevice.h"

#include "JMLog.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace zelo {

namespace {

constexpr int kPacerPeriodMs = 10;

struct LoopbackCalls {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  bool ok() const { return open && render; }
};

const LoopbackCalls& loopbackCalls() {
  // Looked up once. Without the extension both pointers stay null, ok() is false and openLoopback
  // gives up.
  static const LoopbackCalls calls = [] {
    LoopbackCalls c;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return c;
    c.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    c.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return c;
  }();
  return calls;
}

std::atomic<bool> noDeviceLogged{false};

// The silent output whose pacer is told of started sources.
std::mutex pacedDeviceMutex;
JMALDevice* pacedDevice = nullptr;

// Lets the pacer thread ask of its own context's sources whatever context
// the player made current for the process.
bool useContextOnThisThread(ALCcontext* context) {
  if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) return false;
  auto setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
      alcGetProcAddress(nullptr, "alcSetThreadContext"));
  return setThreadContext && setThreadContext(context);
}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void JMALDevice::quietLibraries() {
  static const bool quiet = [] {
    // The last argument 0 keeps a level already set in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL)) {
      using SetHandler = int (*)(AlsaErrorHandler);
      if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
    }
    return true;
  }();
  (void)quiet;
}

JMALDevice::JMALDevice(ALCdevice* device, bool loopback, int rate)
    : m_device(device), m_loopback(loopback), m_rate(rate) {
  if (loopback) {
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, rate, 0};
    m_context = alcCreateContext(device, attributes);
  } else {
    m_context = alcCreateContext(device, nullptr);
  }
  if (!m_context) JM_LOG_ERROR("JMALDevice: no OpenAL context (error 0x%x)", alcGetError(device));
}

std::unique_ptr<JMALDevice> JMALDevice::openDefault() {
  quietLibraries();
  if (ALCdevice* device = alcOpenDevice(nullptr)) {
    std::unique_ptr<JMALDevice> out(new JMALDevice(device, false, 0));
    // A device without a context is closed by out's destructor here, and the silent output is
    // tried instead.
    if (out->m_context) return out;
  }
  if (!noDeviceLogged.exchange(true))
    JM_LOG_INFO("JMALDevice: no sound device; sounds play to a silent output");
  return openSilent();
}

std::unique_ptr<JMALDevice> JMALDevice::openSilent() {
  std::unique_ptr<JMALDevice> silent = openLoopback(kLoopbackRate);
  if (silent) silent->startPacer();
  return silent;
}

std::unique_ptr<JMALDevice> JMALDevice::openLoopback(int rate) {
  quietLibraries();
  const LoopbackCalls& calls = loopbackCalls();
  if (!calls.ok()) return nullptr;
  ALCdevice* device = calls.open(nullptr);
  if (!device) return nullptr;
  std::unique_ptr<JMALDevice> out(new JMALDevice(device, true, rate));
  if (!out->m_context) return nullptr;
  return out;
}

JMALDevice::~JMALDevice() {
  {
    // Unregistering comes first: sourceStarted holds this mutex for its whole call, so afterwards
    // no caller can reach this object through pacedDevice.
    std::lock_guard<std::mutex> lock(pacedDeviceMutex);
    if (pacedDevice == this) pacedDevice = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(m_watchMutex);
    // Set under the mutex of the wait, so the pacer cannot miss it between testing its condition
    // and going to sleep.
    m_stop = true;
  }
  m_watchWake.notify_all();
  // The pacer uses the context and the device, so it must have ended before either is destroyed.
  if (m_pacer.joinable()) m_pacer.join();
  if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
  if (m_context) alcDestroyContext(m_context);
  if (m_device) alcCloseDevice(m_device);
}

void JMALDevice::makeCurrent() const { alcMakeContextCurrent(m_context); }

void JMALDevice::render(int16_t* out, int frames) {
  if (m_loopback && frames > 0) loopbackCalls().render(m_device, out, frames);
}

void JMALDevice::sourceStarted(unsigned source) {
  std::lock_guard<std::mutex> lock(pacedDeviceMutex);
  JMALDevice* device = pacedDevice;
  if (!device) return;
  {
    std::lock_guard<std::mutex> watch(device->m_watchMutex);
    auto& watched = device->m_watched;
    // Listed once, however often it is started.
    if (std::find(watched.begin(), watched.end(), source) == watched.end()) watched.push_back(source);
  }
  device->m_watchWake.notify_one();
}

void JMALDevice::startPacer() {
  {
    std::lock_guard<std::mutex> lock(pacedDeviceMutex);
    pacedDevice = this;
  }
  m_pacer = std::thread([this] { pace(); });
}

void JMALDevice::pace() {
  // When the thread gets no context of its own, it does not ask for source states; it then never
  // rests and renders until stopped.
  m_watching = useContextOnThisThread(m_context);
  // At 44100 Hz this is 441 frames, and the sink holds 882 samples for stereo.
  const int frames = m_rate * kPacerPeriodMs / 1000;
  std::vector<int16_t> sink(static_cast<size_t>(frames) * 2);
  auto next = std::chrono::steady_clock::now();
  while (!m_stop) {
    // After a rest the old deadline lies in the past; keeping it would render a burst of blocks to
    // catch up.
    if (waitForPlayingSource()) next = std::chrono::steady_clock::now();
    if (m_stop) break;
    render(sink.data(), frames);
    forgetQuietSources();
    // Counted from the last deadline, not from now, so late wake-ups do not add up.
    next += std::chrono::milliseconds(kPacerPeriodMs);
    std::this_thread::sleep_until(next);
  }
  if (m_watching) useContextOnThisThread(nullptr);
}

// True when it waited: the output's clock starts again from now.
bool JMALDevice::waitForPlayingSource() {
  std::unique_lock<std::mutex> lock(m_watchMutex);
  if (!m_watching || !m_watched.empty()) return false;
  JM_LOG_INFO("JMALDevice: the silent output rests while no sound plays");
  m_watchWake.wait(lock, [this] { return m_stop || !m_watched.empty(); });
  return true;
}

void JMALDevice::forgetQuietSources() {
  if (!m_watching) return;
  std::lock_guard<std::mutex> lock(m_watchMutex);
  // alIsSource first: a deleted name would leave an error in the context
  // for the player's next check to find.
  auto quiet = [](unsigned source) {
    if (!alIsSource(source)) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A paused source is forgotten too, until sourceStarted names it again.
    return state != AL_PLAYING;
  };
  m_watched.erase(std::remove_if(m_watched.begin(), m_watched.end(), quiet), m_watched.end());
}

} // namespace zelo
