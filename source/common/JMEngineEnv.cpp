/*
 * Holds process-wide settings: four texts that share one mutex, and the screen values and file
 * source pointer as atomics. The getters and setters hand a reference to one text to readText or
 * writeText, which touch its content only under the lock.
 */
#include "JMEngineEnv.h"

#include "JMFileSource.h"

#include <mutex>

namespace zelo {

std::atomic<int> screenWidth{0};
std::atomic<int> screenHeight{0};
std::atomic<bool> screenSizeChanged{false};

namespace {

struct EnvTexts {
  std::mutex mutex;
  std::string resourceRoot;
  std::string packagedCache;
  std::string engineCache;
  std::string gameRoot;
};

// Made on the first call, so a static initialiser elsewhere can use it whatever the order of
// initialisation.
EnvTexts& env() {
  static EnvTexts texts;
  return texts;
}

// The returned copy is complete before the lock is let go, so a later set cannot disturb it.
std::string readText(const std::string& text) {
  std::lock_guard<std::mutex> lock(env().mutex);
  return text;
}

void writeText(std::string& text, const std::string& value) {
  std::lock_guard<std::mutex> lock(env().mutex);
  text = value;
}

std::atomic<JMFileSource*> fileSource{nullptr};

} // namespace

std::string resourceRootPath() { return readText(env().resourceRoot); }
void setResourceRootPath(const std::string& path) { writeText(env().resourceRoot, path); }
std::string packagedCacheDir() { return readText(env().packagedCache); }
void setPackagedCacheDir(const std::string& path) { writeText(env().packagedCache, path); }
std::string engineCacheDir() { return readText(env().engineCache); }
void setEngineCacheDir(const std::string& path) { writeText(env().engineCache, path); }
std::string gameRootPath() { return readText(env().gameRoot); }
void setGameRootPath(const std::string& path) { writeText(env().gameRoot, path); }

JMFileSource* packagedFileSource() { return fileSource.load(); }
void setPackagedFileSource(JMFileSource* source) { fileSource.store(source); }

} // namespace zelo
