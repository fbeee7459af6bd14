#pragma once
// Reads and writes the cache files of one app's files directory. Writers
// are download threads and the script thread; readers the script thread.
// Each whole read or write holds the store's lock. A file is written to a
// temporary name beside it and renamed into place, so a failed write never
// destroys the last good copy and no reader sees half a file.
#include "JMCacheFileHeader.h"
#include "JMSharedBytes.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>

namespace zelo {

class JMCacheFileStore {
public:
  JMCacheFileStore();

  // Thread: script. An empty directory closes the store: every operation
  // below then fails. Clears the made-directory record.
  void setFilesDir(const std::string& dir);
  // Thread: any.
  std::string filesDir() const;
  // Thread: any. Forgets which subdirectories exist.
  void clearMadeDirs();

  // Thread: any. Files directory + two hex digits + "/" + six hex digits;
  // empty while no app is open. With makeDir the subdirectory is created
  // the first time it is asked for.
  std::string getCacheFilePath(uint32_t id, bool makeDir, std::string* subdir = nullptr);

  // Thread: any. Path of the written file, or empty when writing failed.
  std::string onFileDownloaded(uint32_t id, const void* data, size_t length, uint32_t checksum,
                               bool versioned, uint64_t value64, bool unchecked);
  // Thread: any. A header-only file whose bytes are the packaged asset.
  bool writeLinkFile(const std::string& path, uint32_t checksum);

  // Thread: any. True for a complete file with a payload, or a link file.
  // A complete plain file with no payload is a miss.
  bool loadInCache(const std::string& path, JMSharedBytes& out, JMCacheFileHeader& header,
                   time_t& mtime);
  // Thread: any. Whether a 48-byte header was read and has the complete bit.
  bool readFileHeader(const std::string& path, JMCacheFileHeader& header, time_t& mtime);

private:
  bool ensureSubdir(unsigned value, const std::string& subdir);
  bool writeFileAtomically(const std::string& path, JMCacheFileHeader header, const void* data,
                           size_t length);

  mutable std::recursive_mutex m_mutex;
  std::string m_filesDir;
  // Bit k set once the subdirectory named by the hex digits of k exists.
  std::atomic<uint32_t> m_madeDirs[8];
};

} // namespace zelo
