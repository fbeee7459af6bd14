/*
 * Keeps two tables indexed by image id, one of id slots and one of owned images. A caller takes an
 * id first and places an image under it later; deleting empties the image slot and then frees the
 * id for reuse. Queued deletes wait for runPendingDeletes, which update calls before it looks for
 * images whose pixels have aged out. Each run also gets its own restore file names, and leftovers
 * are removed on construction.
 */
#include "JMImageManager.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

#include "JMClock.h"
#include "JMLog.h"
#include "JMMorix.h"

namespace zelo {

namespace {

constexpr const char* kRestoreSuffix = ".BrevantImg";

// Changes with every engine made in this process and with the process.
std::atomic<uint64_t> runGeneration{0};

std::string appCacheDir() {
  JMMorix* morix = JMMorix::getInstance();
  return morix ? morix->appCachePath() : std::string();
}

} // namespace

JMImageManager::JMImageManager() {
  ++runGeneration;
  clearStaleRestoreFiles();
}

JMImageManager::~JMImageManager() {
  deleteAllImages();
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_vImageIDs.clear();
  m_nNextID = 0;
}

std::string JMImageManager::restorePath(int32_t id) {
  // Id 7 in process 1234 under the first manager gives "7_1234_1.BrevantImg"; a second manager in
  // that process changes the 1 to 2.
  return appCacheDir() + "/" + std::to_string(id) + "_" + std::to_string(getpid()) + "_" +
         std::to_string(runGeneration.load()) + kRestoreSuffix;
}

void JMImageManager::clearStaleRestoreFiles() {
  std::string dir = appCacheDir();
  if (dir.empty()) return;
  std::error_code error;
  // With the error code overload a missing directory yields an empty loop. Files are matched by
  // suffix alone, whatever their id, process or run.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > strlen(kRestoreSuffix) &&
        name.compare(name.size() - strlen(kRestoreSuffix), std::string::npos, kRestoreSuffix) == 0)
      std::filesystem::remove(entry.path(), error);
  }
}

int32_t JMImageManager::allocImageID() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // -1 marks a freed slot, and the lowest one is reused: slots {0, -1, 2} give id 1.
  for (size_t i = 0; i < m_vImageIDs.size(); ++i) {
    if (m_vImageIDs[i] == -1) {
      m_vImageIDs[i] = static_cast<int32_t>(i);
      return static_cast<int32_t>(i);
    }
  }
  // m_nNextID equals the vector's size here, as both grow and reset together, so each new id is
  // also its own index.
  m_vImageIDs.push_back(m_nNextID);
  return m_nNextID++;
}

void JMImageManager::freeImageID(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (id >= 0 && static_cast<size_t>(id) < m_vImageIDs.size()) m_vImageIDs[id] = -1;
}

void JMImageManager::resetImageIDs() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  m_vImageIDs.clear();
  m_nNextID = 0;
  ++m_nIdEpoch;
}

void JMImageManager::setImage(int32_t id, IGLImage* glImage) {
  auto* image = dynamic_cast<JMImage*>(glImage);
  if (id < 0 || !image) return;
  if (static_cast<size_t>(id) >= m_vImages.size()) m_vImages.resize(static_cast<size_t>(id) + 1);
  if (m_vImages[id]) {
    logError("JMImageManager::setImage error m_vImages[%d] != NULL", id);
    return;
  }
  m_vImages[id].reset(image);
  image->setImageID(id);
  image->setLastUseTime(tmGetCurms());
  // The release map holds a plain pointer; the slot above owns the image.
  m_releaseMap[id] = image;
}

JMImage* JMImageManager::image(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= m_vImages.size()) return nullptr;
  return m_vImages[id].get();
}

void JMImageManager::deleteImageLater(int32_t id) {
  if (id != -1) m_vPendingDeletes.emplace_back(id, m_nIdEpoch.load());
}

bool JMImageManager::deleteImage(int32_t id) {
  if (id == -1) return false;
  if (id >= 0 && static_cast<size_t>(id) < m_vImages.size() && m_vImages[id]) {
    // The map entry goes first, since update would otherwise follow a pointer to a destroyed
    // image.
    m_releaseMap.erase(id);
    dropImage(id);
  }
  // Runs even when the slot held no image, so an id whose load failed is returned too. It comes
  // last: once freed, the script thread may take the id again.
  freeImageID(id);
  return true;
}

void JMImageManager::dropImage(int32_t id) {
  m_vImages[id].reset();
  std::error_code error;
  std::filesystem::remove(restorePath(id), error);
}

void JMImageManager::runPendingDeletes() {
  // The previous script's images all go at its clear; its ids are gone.
  for (auto [id, epoch] : m_vPendingDeletes)
    if (epoch == m_nIdEpoch.load()) deleteImage(id);
  if (m_vPendingDeletes.size() > m_nMaxPendingDeletes) {
    m_nMaxPendingDeletes = m_vPendingDeletes.size();
    m_vPendingDeletes.reserve(m_nMaxPendingDeletes);
  }
  m_vPendingDeletes.clear();
}

void JMImageManager::update(uint64_t frameCount) {
  runPendingDeletes();
  // Queued deletes run on each call, the age check only when frameCount is a multiple of 5. With
  // the default 20000 ms, an image last used at 5000 is released by the first check after 25000,
  // then leaves the map so it is not released again.
  if (frameCount % 5 != 0 || m_releaseMap.empty()) return;
  double now = tmGetCurms();
  for (auto it = m_releaseMap.begin(); it != m_releaseMap.end();) {
    if (now - it->second->lastUseTime() > m_nReleaseSpaceTime) {
      it->second->releaseBitmapData();
      it = m_releaseMap.erase(it);
    } else {
      ++it;
    }
  }
}

void JMImageManager::deleteAllImages() {
  // Only images go; their ids stay taken until resetImageIDs or freeImageID.
  for (size_t id = 0; id < m_vImages.size(); ++id)
    if (m_vImages[id]) dropImage(static_cast<int32_t>(id));
  m_vImages.clear();
  m_releaseMap.clear();
}

void JMImageManager::setReleaseSpaceTime(int32_t milliseconds) {
  m_nReleaseSpaceTime = milliseconds;
  JM_LOG_INFO("JMImageManager::setReleaseSpaceTime=%d", milliseconds);
}

void JMImageManager::printMemory(const std::string&) {
  uint64_t total = 0;
  for (size_t id = 0; id < m_vImages.size(); ++id) {
    if (!m_vImages[id]) continue;
    uint64_t size = m_vImages[id]->pixelBytes();
    if (size == 0) continue;
    total += size;
    JM_LOG_INFO("image id=%d,memorySize=%llu,url=%s\n", static_cast<int>(id),
                static_cast<unsigned long long>(size), m_vImages[id]->url().c_str());
  }
  JM_LOG_INFO("memory size count=%llu", static_cast<unsigned long long>(total));
}

} // namespace zelo
