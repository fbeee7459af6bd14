#include "JMALDevice.h"

#include "JMLog.h"

#include <AL/alext.h>

#include <atomic>
#include <chrono>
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

} // namespace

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
  if (ALCdevice* device = alcOpenDevice(nullptr)) {
    std::unique_ptr<JMALDevice> out(new JMALDevice(device, false, 0));
    if (out->m_context) return out;
  }
  if (!noDeviceLogged.exchange(true))
    JM_LOG_WARN("JMALDevice: no sound device; sounds play to a silent output");
  std::unique_ptr<JMALDevice> silent = openLoopback(kLoopbackRate);
  if (silent) silent->startPacer();
  return silent;
}

std::unique_ptr<JMALDevice> JMALDevice::openLoopback(int rate) {
  const LoopbackCalls& calls = loopbackCalls();
  if (!calls.ok()) return nullptr;
  ALCdevice* device = calls.open(nullptr);
  if (!device) return nullptr;
  std::unique_ptr<JMALDevice> out(new JMALDevice(device, true, rate));
  if (!out->m_context) return nullptr;
  return out;
}

JMALDevice::~JMALDevice() {
  m_stop = true;
  if (m_pacer.joinable()) m_pacer.join();
  if (alcGetCurrentContext() == m_context) alcMakeContextCurrent(nullptr);
  if (m_context) alcDestroyContext(m_context);
  if (m_device) alcCloseDevice(m_device);
}

void JMALDevice::makeCurrent() const { alcMakeContextCurrent(m_context); }

void JMALDevice::render(int16_t* out, int frames) {
  if (m_loopback && frames > 0) loopbackCalls().render(m_device, out, frames);
}

void JMALDevice::startPacer() {
  m_pacer = std::thread([this] {
    const int frames = m_rate * kPacerPeriodMs / 1000;
    std::vector<int16_t> sink(static_cast<size_t>(frames) * 2);
    auto next = std::chrono::steady_clock::now();
    while (!m_stop) {
      render(sink.data(), frames);
      next += std::chrono::milliseconds(kPacerPeriodMs);
      std::this_thread::sleep_until(next);
    }
  });
}

} // namespace zelo
