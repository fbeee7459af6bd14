#pragma once
// The on-disk cache of the app (game) that is currently open:
//
//   <root>/<app id>/files/<2 hex>/<6 hex>   cache files (48-byte header)
//   <root>/<app id>/filetable.txt           resource id -> checksum, text
//   <root>/<app id>/sourceid/<name>         small texts ("assetsid", "appurl")
//   <root>/<app id>/paths.txt               paths of the listed files loaded so far
//   <root>/<app id>/update/                 a new version being staged (JMCacheUpdate)
//
// The app id is "%08x" of the CRC-32 of the app URL; a resource id is the
// CRC-32 of its path inside the app. No text from a server or script
// becomes a path component. Packaged copies of an app's files ("assets")
// sit below packagedCacheDir() and are recorded as link files.
//
// Threads: everything runs on the script thread except the cache-file
// store operations (onFileDownloaded, writeLinkFile, loadInCache,
// readFileHeader, getCacheFilePath), which download threads call too.
#include "JMCacheFileStore.h"
#include "JMCacheUpdate.h"
#include "JMFileSource.h"
#include "JMFileTable.h"
#include "JMSharedBytes.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelo {

class JMBuffer;

class JMServerFileCache {
public:
  // Gives a replacement URL for id computation, or null to keep the URL.
  using TranslateFn = const char* (*)(void* userData, const char* url);

  JMServerFileCache();
  ~JMServerFileCache();
  JMServerFileCache(const JMServerFileCache&) = delete;
  JMServerFileCache& operator=(const JMServerFileCache&) = delete;

  // Thread: script. Stores the root with a final "/" and creates it.
  void setCachePath(const char* root);
  // Thread: script. Opens the app: directories, packaged assets, file table.
  // Without a cache root the app stays closed and every store fails.
  void switchToApp(const char* appUrl);
  // Thread: script.
  bool isAppOpen() const;
  std::string getAppPath() const;
  const std::string& appUrl() const { return m_appUrl; }

  // Thread: script.
  uint32_t urlToFileId(const char* url);
  void setTranslateCallback(TranslateFn callback, void* userData);
  void setUrlTransTable(const char* text, char separator);

  // Thread: script. File table in memory and on disk.
  int setFileTable(const char* text);
  bool saveFileTable(const char* text);
  bool getTableChecksum(uint32_t id, uint32_t& checksum) const;
  // The table's checksum of id, empty when the id is not listed.
  std::optional<uint32_t> listedChecksum(uint32_t id) const;

  // Thread: script. A new version staged beside the current one, which
  // stays current until applyUpdate. beginUpdate answers "path?checksum"
  // (hexadecimal) of each file loaded so far, the entry among them, that the
  // new table changes; each is to be fetched and handed to stageUpdateFile.
  std::vector<std::string> beginUpdate(const char* tableText, const char* entryUrl);
  bool stageUpdateFile(const char* url, const void* data, size_t length, std::string& why);
  bool finishUpdate();
  // Makes a finished staged version current, on disk and in memory.
  bool applyUpdate();
  void dropUpdate();

  // Thread: script. The load decision: header, checksum rules, assets.
  // expected is empty when no checksum is known; a known checksum may be 0
  // (an empty file, or one of zero bytes), which only a checked file of
  // checksum 0 matches.
  bool loadFromCache(uint32_t id, std::optional<uint32_t> expected, JMSharedBytes& out,
                     bool versionedMode, bool check);
  // Thread: script. loadFromCache, then unwraps a scrambled payload.
  bool loadFromCacheUnscrambled(uint32_t id, std::optional<uint32_t> expected, JMSharedBytes& out,
                                bool versionedMode, bool check);
  // Thread: script. Expected checksum from the table; true only with data.
  bool loadFileByTable(uint32_t id, JMBuffer& out, bool check);

  // Thread: any. Path of the written cache file, empty when writing failed.
  std::string onFileDownloaded(uint32_t id, const void* data, size_t length, uint32_t checksum,
                               bool versioned, uint64_t value64, bool unchecked);
  // Thread: any.
  bool readFileHeader(const std::string& path, JMCacheFileHeader& header, time_t& mtime);
  std::string getCacheFilePath(uint32_t id, bool makeDir, std::string* subdir = nullptr);

  // Thread: script. Texts in the app's "sourceid" directory; names are
  // plain file names ("assetsid", "appurl"), anything else is refused.
  std::string getSourceId(const char* name) const;
  bool setSourceId(const char* name, const char* value);

  // Thread: script. Removes the app's cache files and makes the directory again.
  void clearAllCachedFile();

  // Thread: script. Reads packaged asset "%08x" of id; false when there is
  // none or it is empty.
  bool _loadFromAssets(uint32_t id, JMSharedBytes& out, uint32_t& checksum, bool compute);

private:
  void setAssetSource(std::unique_ptr<JMFileSource> source);
  std::unique_ptr<JMFileSource> makeAssetSource() const;
  bool adoptPackageTable(const std::string& packageId);
  void loadAppFileTable();
  bool checkedLoad(const JMCacheFileHeader& header, time_t mtime,
                   std::optional<uint32_t> expected, bool versionedMode, bool check) const;
  bool loadFromAssetsAndLink(uint32_t id, std::optional<uint32_t> expected,
                             const std::string& path, JMSharedBytes& out);
  std::string appFilePath(const char* name) const;
  std::string sourceIdPath(const char* name) const;
  void loadKnownPaths();
  void noteKnownPath(const char* url, uint32_t id);

  std::atomic<time_t> m_openTime{0};
  std::unique_ptr<JMFileTable> m_fileTable;
  std::string m_cacheRoot;
  std::string m_appUrl;
  std::string m_filesDir;
  std::string m_appDirName = "app";
  bool m_appOpen = false;
  std::unique_ptr<JMFileSource> m_assetSource;
  std::map<uint32_t, std::string> m_urlTransTable;
  JMCacheFileStore m_store;
  std::unique_ptr<JMCacheUpdate> m_update;
  // Listed files loaded so far, by resource id: the files an update fetches.
  std::map<uint32_t, std::string> m_knownPaths;
  TranslateFn m_translate = nullptr;
  void* m_translateUserData = nullptr;
};

} // namespace zelo
