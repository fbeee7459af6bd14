#include "JMAudioManager.h"

#include "JMALDevice.h"
#include "JMAudioWavPlayer.h"
#include "JMBuffer.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"

#include <atomic>
#include <mutex>

namespace zelo {

namespace {

std::mutex creationLock;
std::atomic<JMAudioManager*> instance{nullptr};
// Ends with the process, before the OpenAL library unloads.
std::unique_ptr<JMAudioManager> owned;

// The bytes of a URL the page has already loaded: the local file or the
// server file cache, never a download.
bool pageLocalBytes(const std::string& url, JMBuffer& out) {
  JMFileResManager* resources = currentFileResManager();
  if (!resources) return false;
  return resources->getRes(url.c_str(), 0, 0)->getLocalFile(out, true);
}

} // namespace

JMAudioManager* JMAudioManager::getInstance() {
  if (JMAudioManager* manager = instance.load()) return manager;
  std::lock_guard<std::mutex> lock(creationLock);
  if (!instance.load()) {
    owned.reset(new JMAudioManager());
    instance = owned.get();
  }
  return instance.load();
}

JMAudioManager::JMAudioManager()
    : m_wavPlayer(std::make_unique<JMAudioWavPlayer>(&pageLocalBytes, JMALDevice::openDefault())) {}

JMAudioManager::~JMAudioManager() = default;

void JMAudioManager::updateWav() { m_wavPlayer->update(); }

void JMAudioManager::releaseIdleWaves() { m_wavPlayer->releaseIdleWaves(); }

void JMAudioManager::stopAllAndClear() {
  m_wavPlayer->stopAll();
  m_wavPlayer->clearAllWaves();
}

OpenALSourceInfo* JMAudioManager::playWav(JMAudioInterface* owner, const std::string& url,
                                          bool ogg) {
  return m_wavPlayer->playAudio(owner, url, ogg);
}

void JMAudioManager::stopWav(OpenALSourceInfo* info) { m_wavPlayer->stopAudio(info); }

void JMAudioManager::setWavVolume(OpenALSourceInfo* info, float gain) {
  m_wavPlayer->setVolume(info, gain);
}

void JMAudioManager::delWavInterface(JMAudioInterface* owner) {
  m_wavPlayer->delAudioInterface(owner);
}

JMWaveInfo* JMAudioManager::addWaveInfo(const std::string& url, const unsigned char* data,
                                        int32_t length, bool ogg) {
  return m_wavPlayer->AddWaveInfo(url, data, length, ogg);
}

JMWaveInfo* JMAudioManager::findWaveInfo(const std::string& url) {
  return m_wavPlayer->findWaveInfo(url);
}

} // namespace zelo
