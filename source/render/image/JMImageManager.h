#pragma once
// The engine images by id, the id the script writes into GL commands.
//
// Threads: ids are allocated on the script thread and freed on the render
// side, so only the id slots are locked (recursive mutex). The image table,
// the release map and the pending deletes belong to the GL thread (the
// main thread in thread mode 1, where script and render code share it).
#include <cstdint>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IImageManager.h"
#include "JMImage.h"

namespace zelo {

class JMImageManager : public IImageManager {
public:
  static constexpr int32_t kDefaultReleaseSpaceTime = 20000;

  JMImageManager();
  ~JMImageManager() override;

  // Thread: any (script allocates, GL frees).
  int32_t allocImageID();
  void freeImageID(int32_t id);
  void resetImageIDs();

  // IImageManager. Thread: GL.
  void setImage(int32_t id, IGLImage* image) override;
  IGLImage* getImage(int32_t id) override { return image(id); }
  void deleteImageLater(int32_t id) override;
  void setReleaseSpaceTime(int32_t milliseconds) override;

  // Thread: GL.
  JMImage* image(int32_t id) const;
  bool deleteImage(int32_t id);
  void runPendingDeletes();
  // Every 60 frames: the queued deletes, then pixels of images registered
  // longer than the release space time ago.
  void update(uint64_t frameCount);
  void deleteAllImages();
  void printMemory(const std::string& reportPath);
  int32_t releaseSpaceTime() const { return m_nReleaseSpaceTime; }

  // Raw restore files: named by id and this run, so a file of an earlier
  // run (ids restart every run) never gives another image its pixels.
  static std::string restorePath(int32_t id);
  // Thread: main, at start: removes restore files of earlier runs.
  static void clearStaleRestoreFiles();

private:
  // Deletes the image in slot id and its restore file; the id stays.
  void dropImage(int32_t id);

  std::vector<int32_t> m_vImageIDs;
  std::vector<std::unique_ptr<JMImage>> m_vImages;
  std::map<int32_t, JMImage*> m_releaseMap;
  int32_t m_nNextID = 0;
  int32_t m_nReleaseSpaceTime = kDefaultReleaseSpaceTime;
  std::recursive_mutex m_mutex;
  size_t m_nMaxPendingDeletes = 0;
  // Queued ids with the id epoch they were queued in: ids restart with
  // every script (resetImageIDs), and a delete left from the previous one
  // must never free an id of the next.
  std::vector<std::pair<int32_t, uint64_t>> m_vPendingDeletes;
  std::atomic<uint64_t> m_nIdEpoch{0};
};

} // namespace zelo
