/*
 * Keeps the opened app's files on disk and decides, for a resource id, whether the stored copy, a
 * packaged asset or nothing answers. setCachePath has to run before switchToApp, which drops the
 * previous app's state, adopts a changed package table, then reads the kept table and the known
 * paths. After that a URL becomes an id in urlToFileId, the id gets its expected checksum from
 * m_fileTable, and loadFromCache holds the file in m_store against that checksum. An update runs
 * beside this through m_update, with m_knownPaths telling which files to fetch, and m_fileTable
 * changes when it is applied.
 */
#include "JMServerFileCache.h"

#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMDirFileSource.h"
#include "JMEngineEnv.h"
#include "JMFileUtil.h"
#include "JMKeptFile.h"
#include "JMLog.h"
#include "JMResourceScrambler.h"

#include <boost/filesystem.hpp>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zelo {

namespace fs = boost::filesystem;

namespace {

constexpr const char* kFileTableName = "filetable.txt";
constexpr const char* kPackageIdName = "assetsid.txt";
constexpr const char* kKnownPathsName = "paths.txt";

// Eight digits and the terminator fill the nine bytes. The zero padding matters because the text
// is used as a directory and asset name: 0x1a2b gives "00001a2b".
std::string hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// create_directories also returns false for a directory that already exists, so the answer comes
// from looking at the path afterwards.
bool makeDirectory(const std::string& path) {
  boost::system::error_code error;
  fs::create_directories(path, error);
  return fs::is_directory(path, error);
}

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again. from must not be empty: an empty text is found at each position and the loop would not
// end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Names given by script for the "sourceid" directory must stay inside it.
bool isPlainFileName(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return false;
  return std::strpbrk(name, "/\\") == nullptr;
}

// The packaged copy of an app lives in a directory named from its URL.
std::string assetDirName(std::string appUrl) {
  if (!appUrl.empty() && (appUrl.back() == '/' || appUrl.back() == '\\')) appUrl.pop_back();
  replaceAll(appUrl, "http://", "");
  replaceAll(appUrl, ":", ".");
  replaceAll(appUrl, "/", "_");
  replaceAll(appUrl, "\\", "_");
  return appUrl;
}

// Allocation callback for loadFileWithAllocator. userData must point to a JMSharedBytes, which
// owns the block, so the caller has nothing to free when the read fails.
void* allocateShared(int length, void* userData) {
  auto* out = static_cast<JMSharedBytes*>(userData);
  out->allocate(length);
  return out->data.get();
}

} // namespace

JMServerFileCache::JMServerFileCache() = default;
JMServerFileCache::~JMServerFileCache() = default;

void JMServerFileCache::setCachePath(const char* root) {
  m_cacheRoot = root ? root : "";
  if (!m_cacheRoot.empty() && m_cacheRoot.back() == '\\') m_cacheRoot.back() = '/';
  // A null or empty root ends up as "/", one character long, which switchToApp then refuses by its
  // size test.
  if (m_cacheRoot.empty() || m_cacheRoot.back() != '/') m_cacheRoot += '/';
  JM_LOG_INFO("setCachePath:%s", m_cacheRoot.c_str());
  if (!makeDirectory(m_cacheRoot))
    JM_LOG_ERROR("JMServerFileCache::setCachePath cannot create %s", m_cacheRoot.c_str());
}

void JMServerFileCache::switchToApp(const char* appUrl) {
  const char* url = appUrl ? appUrl : "";
  // The previous app's state goes before anything is checked, so both early returns below leave
  // the app closed, with no files directory, table, update or known paths.
  m_appOpen = false;
  m_store.setFilesDir(std::string());
  m_fileTable.reset();
  m_update.reset();
  m_knownPaths.clear();
  if (!appUrl || m_cacheRoot.size() < 2) {
    JM_LOG_ERROR("JMServerFileCache::switchToApp no cache root or app URL, app not opened: %s", url);
    return;
  }
  m_appUrl = url;
  if (!m_appUrl.empty() && m_appUrl.back() == '\\') m_appUrl.back() = '/';
  if (m_appUrl.empty() || m_appUrl.back() != '/') m_appUrl += '/';
  // The CRC is taken from the URL as passed in, before the final "/" is added. Hashing m_appUrl
  // instead would give apps opened without that "/" another directory and lose sight of their
  // existing cache.
  m_appDirName = hex8(crc32String(url));
  m_filesDir = m_cacheRoot + m_appDirName + "/files/";
  if (!makeDirectory(m_filesDir) || !makeDirectory(sourceIdPath(""))) {
    JM_LOG_ERROR("JMServerFileCache::switchToApp cannot create %s", m_filesDir.c_str());
    return;
  }
  m_store.setFilesDir(m_filesDir);
  // Must be set before setAssetSource, since getSourceId and setSourceId refuse to work while the
  // app is closed and the package id could be neither compared nor recorded.
  m_appOpen = true;
  setAssetSource(makeAssetSource());
  // Comes after setAssetSource because adopting a package only writes filetable.txt; this read
  // brings that table into memory.
  loadAppFileTable();
  loadKnownPaths();
  m_update = std::make_unique<JMCacheUpdate>(getAppPath());
  // checkedLoad compares file times with this moment, so a cached file without a listed checksum
  // counts as stale once the app is opened again.
  m_openTime.store(std::time(nullptr));
}

bool JMServerFileCache::isAppOpen() const { return m_appOpen; }

std::string JMServerFileCache::getAppPath() const { return m_cacheRoot + m_appDirName; }

std::string JMServerFileCache::appFilePath(const char* name) const {
  return m_cacheRoot + m_appDirName + "/" + name;
}

std::string JMServerFileCache::sourceIdPath(const char* name) const {
  return m_cacheRoot + m_appDirName + "/sourceid/" + name;
}

std::unique_ptr<JMFileSource> JMServerFileCache::makeAssetSource() const {
  std::string packaged = packagedCacheDir();
  std::string name = assetDirName(m_appUrl);
  // "." or ".." would leave the packaged cache directory.
  if (packaged.empty() || name.empty() || name == "." || name == "..") return nullptr;
  return std::make_unique<JMDirFileSource>(packaged + "/" + name);
}

// A table that cannot be read is kept aside (or, where it cannot be moved,
// left as it is and never written over) and the app runs without one, as
// it does before its first table comes.
void JMServerFileCache::loadAppFileTable() {
  std::string path = appFilePath(kFileTableName);
  JMKeptFile file = JMFileTable::keptAt(path);
  std::string text;
  JMKeptFile::Read read = file.read(text);
  JM_LOG_INFO("read index:%s", path.c_str());
  // None kept yet is how every game starts, nothing to act on.
  if (read == JMKeptFile::Read::Missing) {
    JM_LOG_INFO("no file table kept yet at %s", path.c_str());
    return;
  }
  if (read != JMKeptFile::Read::Whole) {
    JM_LOG_WARN("the kept file table %s cannot be read", path.c_str());
    return;
  }
  if (!JMFileTable::isTableText(text)) {
    file.keepAside();
    return;
  }
  setFileTable(text.c_str());
}

// Compares the package's id with the one recorded under "assetsid" and adopts the packaged table
// when they differ.
void JMServerFileCache::setAssetSource(std::unique_ptr<JMFileSource> source) {
  m_assetSource = std::move(source);
  if (!m_assetSource) return;
  std::string packageId;
  if (m_assetSource->isFileExist(kPackageIdName)) {
    unsigned char* block = nullptr;
    int length = 0;
    if (m_assetSource->loadFileContent(kPackageIdName, &block, &length))
      packageId.assign(reinterpret_cast<char*>(block), length);
    else
      JM_LOG_ERROR("something was wrong that reading file assetsid.txt from the resource package.\n");
    delete[] block;
  }
  // A package with a table but no id goes on, because adoptPackageTable can derive an id from the
  // table itself.
  if (packageId.empty() && !m_assetSource->isFileExist(kFileTableName)) return;
  std::string storedId = getSourceId("assetsid");
  // This package's table was taken over earlier. Copying it again would overwrite a newer table
  // saved since then.
  if (!storedId.empty() && storedId == packageId) return;
  adoptPackageTable(packageId);
}

// Puts the packaged table on disk as the app's own and records the package id. The table in memory
// is not touched. True means that this package is recorded as adopted.
bool JMServerFileCache::adoptPackageTable(const std::string& packageIdIn) {
  std::string packageId = packageIdIn;
  unsigned char* table = nullptr;
  int length = 0;
  bool read = false;
  if (m_assetSource->isFileExist(kFileTableName)) {
    read = m_assetSource->loadFileContent(kFileTableName, &table, &length);
    if (!read) JM_LOG_ERROR("read the file which names filetable.txt error!");
  } else {
    JM_LOG_INFO("the file which names filetable.txt is not exist");
  }
  // Takes the block over before the first return, so it is released on each way out.
  std::unique_ptr<unsigned char[]> owned(table);
  if (!read) {
    // The app keeps its current table rather than losing it at every start.
    JM_LOG_ERROR("JMServerFileCache::setAssetSource no package file table, the app's table is kept");
    return false;
  }
  const char* text = reinterpret_cast<const char*>(table);
  if (packageId.empty()) {
    char id[9];
    std::snprintf(id, sizeof id, "%x", crc32String(text));
    packageId = id;
    // The id was derived from the same table text at an earlier start, so there is nothing to
    // copy.
    if (packageId == getSourceId("assetsid")) return true;
  }
  std::string path = appFilePath(kFileTableName);
  JMKeptFile file = JMFileTable::keptAt(path);
  if (!file.write(std::string(text, static_cast<size_t>(length)))) {
    JM_LOG_ERROR("JMServerFileCache::setAssetSource cannot write %s: %s", path.c_str(), file.error().c_str());
    return false;
  }
  // The id is recorded only after the table has been written. If that write fails, the old id
  // stays and the next opening of the app tries again.
  return setSourceId("assetsid", packageId.c_str());
}

void JMServerFileCache::setTranslateCallback(TranslateFn callback, void* userData) {
  m_translate = callback;
  m_translateUserData = userData;
}

uint32_t JMServerFileCache::urlToFileId(const char* url) {
  if (!url) return 0;
  const char* text = url;
  const char* translated = nullptr;
  // The callback is skipped when its user data is null, so both must be set for a translation to
  // happen.
  if (m_translate && m_translateUserData) translated = m_translate(m_translateUserData, url);
  if (translated) text = translated;

  std::string path;
  bool absolute = (std::strlen(text) >= 8 && startsWith(text, "http://")) ||
                  (std::strlen(text) >= 9 && startsWith(text, "https://"));
  if (absolute) {
    if (m_appUrl.empty() || !startsWith(text, m_appUrl.c_str())) {
      const char* shown = translated && std::strcmp(translated, url) != 0 ? translated : "";
      JM_LOG_WARN("Error: %s[%s] does not belong to the same app domain: %s ", url, shown,
                  m_appUrl.c_str());
      // A URL of another site is hashed whole, in its untranslated form, and skips both the
      // translation table and the known paths.
      return crc32String(url);
    }
    // Stepping back by one keeps the final "/" of m_appUrl as the first character of the path.
    path.assign(text + m_appUrl.size() - 1);
  } else {
    path.assign(text);
  }
  if (path.empty() || path[0] != '/') path.insert(0, 1, '/');
  uint32_t id = crc32String(path.c_str());
  // The table is keyed by the hash of the path with its leading "/", and the replacement is hashed
  // exactly as written. A replacement therefore needs its own leading "/" to meet the id of a
  // normal path.
  auto entry = m_urlTransTable.find(id);
  id = entry == m_urlTransTable.end() ? id : crc32String(entry->second.c_str());
  if (absolute) noteKnownPath(url, id);
  return id;
}

// paths.txt holds one path per line without the leading "/". The "/" is put back for hashing, so
// the keys agree with urlToFileId. Empty lines are skipped, and a last line without a line feed
// still counts.
void JMServerFileCache::loadKnownPaths() {
  std::string text = readFileToString(appFilePath(kKnownPathsName).c_str());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string path = text.substr(start, end - start);
    if (!path.empty()) m_knownPaths[crc32String(("/" + path).c_str())] = path;
    start = end + 1;
  }
}

// Only plain same-app URLs of listed files: an update fetches them again by
// these paths, so a query or another site has no place here.
void JMServerFileCache::noteKnownPath(const char* url, uint32_t id) {
  uint32_t listed = 0;
  // An id that is already known returns at once, so loading a file again adds no second line to
  // paths.txt.
  if (m_knownPaths.count(id) || !getTableChecksum(id, listed) || !startsWith(url, m_appUrl.c_str()))
    return;
  std::string path(url + m_appUrl.size());
  // A line break inside a path would split it into two entries when loadKnownPaths reads the file
  // back.
  if (path.empty() || path.find_first_of("?#\n\r") != std::string::npos) return;
  if (crc32String(("/" + path).c_str()) != id) return; // mapped: not fetchable by this path
  // The path stays in memory even if the file below cannot be opened or written; it then lasts
  // until the next switchToApp.
  m_knownPaths[id] = path;
  // Opened as a kept file, never blocking on what stands in its place.
  JMKeptFile known(appFilePath(kKnownPathsName), "The list of the game's known paths");
  int fd = known.openInPlace();
  if (fd < 0) return;
  std::string line = path + "\n";
  if (lseek(fd, 0, SEEK_END) < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    JM_LOG_WARN("JMServerFileCache: %s cannot be written", known.path().c_str());
  close(fd);
}

// Compares the staged table with the current one for the known files. An empty answer means either
// that no update began or that no known file changes.
std::vector<std::string> JMServerFileCache::beginUpdate(const char* tableText, const char* entryUrl) {
  std::vector<std::string> changed;
  if (!m_update || !tableText || !m_update->begin(tableText)) return changed;
  // Works on a copy, so the entry page added below does not become a known path by this call.
  std::map<uint32_t, std::string> paths = m_knownPaths;
  if (entryUrl && startsWith(entryUrl, m_appUrl.c_str())) {
    std::string path(entryUrl + m_appUrl.size());
    paths.emplace(crc32String(("/" + path).c_str()), path);
  }
  for (const auto& [id, path] : paths) {
    uint32_t next = 0;
    uint32_t current = 0;
    // Skips files the new table does not list and files whose checksum stays the same. A file the
    // current table lacks is still reported. With a new checksum of 0x1f, "img/x.png" is answered
    // as "img/x.png?1f".
    if (!m_update->listed(id, next) || (getTableChecksum(id, current) && current == next)) continue;
    char tail[16];
    std::snprintf(tail, sizeof tail, "?%x", next);
    changed.push_back(path + tail);
  }
  return changed;
}

bool JMServerFileCache::stageUpdateFile(const char* url, const void* data, size_t length,
                                        std::string& why) {
  if (!m_update || !url) return false;
  std::string plain(url);
  // The "?checksum" that beginUpdate appended must go before hashing, or the id would not be the
  // one the new table lists.
  plain = plain.substr(0, plain.find_first_of("?#"));
  return m_update->stage(urlToFileId(plain.c_str()), data, length, why);
}

bool JMServerFileCache::finishUpdate() { return m_update && m_update->finish(); }

bool JMServerFileCache::applyUpdate() {
  if (!m_update || !m_appOpen) return false;
  std::string table = m_update->apply(m_filesDir, appFilePath(kFileTableName));
  // An empty text means the update was not applied, and the table in memory stays in use.
  if (table.empty()) return false;
  setFileTable(table.c_str());
  return true;
}

void JMServerFileCache::dropUpdate() {
  if (m_update) m_update->drop();
}

// Reads lines of key, separator and value into a map from the key's hash to the value. With a
// space as separator, "/a.png /b.png" maps the hash of "/a.png" to "/b.png". Each line needs both
// parts, since a key runs on until a separator is found. A pair cut off by the end of the text is
// dropped.
void JMServerFileCache::setUrlTransTable(const char* text, char separator) {
  m_urlTransTable.clear();
  if (!text) return;
  auto isGap = [separator](char c) { return c == separator || c == '\n' || c == '\r'; };
  const char* p = text;
  while (true) {
    while (*p && isGap(*p)) ++p;
    if (!*p) return;
    const char* key = p;
    while (*p && *p != separator) ++p;
    if (!*p) return;
    std::string keyText(key, p);
    while (*p && isGap(*p)) ++p;
    if (!*p) return;
    // The value reaches to the end of the line, so it may contain the separator itself.
    const char* value = p;
    while (*p && *p != '\n' && *p != '\r') ++p;
    uint32_t id = crc32String(keyText.c_str());
    if (m_urlTransTable.count(id))
      JM_LOG_ERROR("错误：设置url转换表有问题，路径重复，或者hash计算冲突！这个会导致更新cache或者从cache中取文件的时候出错！");
    // When two keys have the same hash, the later line wins.
    m_urlTransTable[id] = std::string(value, p);
  }
}

// Replaces the table in memory instead of merging into it, and leaves the disk alone;
// saveFileTable does the reverse.
int JMServerFileCache::setFileTable(const char* text) {
  m_fileTable = std::make_unique<JMFileTable>();
  return m_fileTable->addFromText(text);
}

bool JMServerFileCache::saveFileTable(const char* text) {
  if (!m_appOpen) return false;
  JMKeptFile file = JMFileTable::keptAt(appFilePath(kFileTableName));
  if (file.write(text ? text : "")) return true;
  JM_LOG_ERROR("JMServerFileCache::saveFileTable cannot write %s: %s", file.path().c_str(), file.error().c_str());
  return false;
}

// checksum is 0 when the id is not listed, but 0 can also be a listed value, so callers have to
// look at the return value.
bool JMServerFileCache::getTableChecksum(uint32_t id, uint32_t& checksum) const {
  checksum = 0;
  return m_fileTable && m_fileTable->find(id, checksum);
}

std::optional<uint32_t> JMServerFileCache::listedChecksum(uint32_t id) const {
  uint32_t checksum = 0;
  if (!getTableChecksum(id, checksum)) return std::nullopt;
  return checksum;
}

// Decides whether a stored file may be used. Without check a valid header is enough. In versioned
// mode the file must be versioned and an unlisted id is compared as checksum 0. Otherwise a known
// checksum decides, and without one the file's age does.
bool JMServerFileCache::checkedLoad(const JMCacheFileHeader& header, time_t mtime,
                                    std::optional<uint32_t> expected, bool versionedMode,
                                    bool check) const {
  if (!header.isValid()) return false;
  if (!check) return true;
  if (versionedMode) return header.isVersioned() && header.checksum == expected.value_or(0);
  // An unchecked file carries checksum 0 without having been checked.
  if (expected) return !header.isUnchecked() && header.checksum == *expected;
  return mtime >= m_openTime.load(); // written before this app was opened: stale
}

bool JMServerFileCache::loadFromCache(uint32_t id, std::optional<uint32_t> expected,
                                      JMSharedBytes& out, bool versionedMode, bool check) {
  // The directory is made even for a read, because a miss may write a link file at this path.
  std::string path = m_store.getCacheFilePath(id, true);
  if (path.empty()) return false;
  JMSharedBytes bytes;
  JMCacheFileHeader header;
  time_t mtime = 0;
  if (!m_store.loadInCache(path, bytes, header, mtime))
    return loadFromAssetsAndLink(id, expected, path, out);
  if (header.isLink()) {
    uint32_t assetChecksum = 0;
    // A link holds no payload, so the bytes come from the package. Their checksum is computed only
    // if there is one to compare with; versionedMode and check play no part here.
    if (!_loadFromAssets(id, out, assetChecksum, expected.has_value())) return false;
    if (!expected || *expected == assetChecksum) return true;
    JM_LOG_ERROR("Waring! _loadFromAssets returns incorrect contents! what happened!\n");
    // _loadFromAssets has already filled out, so it is emptied before the failure is reported.
    out.reset();
    return false;
  }
  if (!checkedLoad(header, mtime, expected, versionedMode, check)) return false;
  out = std::move(bytes);
  return true;
}

// Answers a cache miss from the package and records the asset as a link file, so later loads take
// the link branch of loadFromCache. The checksum is always computed because the link stores it.
// out is set only once the link is written.
bool JMServerFileCache::loadFromAssetsAndLink(uint32_t id, std::optional<uint32_t> expected,
                                              const std::string& path, JMSharedBytes& out) {
  JMSharedBytes bytes;
  uint32_t assetChecksum = 0;
  if (!_loadFromAssets(id, bytes, assetChecksum, true)) return false;
  if (expected && *expected != assetChecksum) {
    JM_LOG_ERROR("Waring! _loadFromAssets returns incorrect contents! what happened!\n");
    return false;
  }
  if (!m_store.writeLinkFile(path, assetChecksum)) return false;
  out = std::move(bytes);
  return true;
}

bool JMServerFileCache::loadFromCacheUnscrambled(uint32_t id, std::optional<uint32_t> expected,
                                                 JMSharedBytes& out, bool versionedMode,
                                                 bool check) {
  if (!loadFromCache(id, expected, out, versionedMode, check)) return false;
  // Unwrapping happens in the block itself, so the pointer stays and only the length shrinks by
  // the header. The checksum rules have already run on the payload as stored.
  if (out.data && unscrambleBuffer(out.data.get(), out.length))
    out.length -= kScrambleHeaderLength;
  return true;
}

bool JMServerFileCache::loadFileByTable(uint32_t id, JMBuffer& out, bool check) {
  JMSharedBytes bytes;
  // A payload of no bytes counts as a failure here, also when nothing is left after unwrapping.
  if (!loadFromCacheUnscrambled(id, listedChecksum(id), bytes, false, check) || bytes.length <= 0)
    return false;
  if (!out.create(bytes.length)) return false;
  std::memcpy(out.data(), bytes.data.get(), bytes.length);
  return true;
}

// checksum is written only when compute is set; otherwise the caller's value stays as it was.
bool JMServerFileCache::_loadFromAssets(uint32_t id, JMSharedBytes& out, uint32_t& checksum,
                                        bool compute) {
  if (!m_assetSource) return false;
  JMSharedBytes bytes;
  int length = 0;
  if (!m_assetSource->loadFileWithAllocator(hex8(id).c_str(), allocateShared, &bytes, &length))
    return false;
  if (bytes.length <= 0) return false; // an empty asset would answer "ready" with nothing
  if (compute) checksum = calcChecksum(bytes.data.get(), bytes.length);
  out = std::move(bytes);
  return true;
}

std::string JMServerFileCache::onFileDownloaded(uint32_t id, const void* data, size_t length,
                                                uint32_t checksum, bool versioned,
                                                uint64_t value64, bool unchecked) {
  return m_store.onFileDownloaded(id, data, length, checksum, versioned, value64, unchecked);
}

bool JMServerFileCache::readFileHeader(const std::string& path, JMCacheFileHeader& header,
                                       time_t& mtime) {
  return m_store.readFileHeader(path, header, mtime);
}

std::string JMServerFileCache::getCacheFilePath(uint32_t id, bool makeDir, std::string* subdir) {
  return m_store.getCacheFilePath(id, makeDir, subdir);
}

// A closed app and a refused name both give an empty text, which setAssetSource takes as no
// package recorded yet.
std::string JMServerFileCache::getSourceId(const char* name) const {
  if (!m_appOpen || !isPlainFileName(name)) return std::string();
  return readFileToString(sourceIdPath(name).c_str());
}

bool JMServerFileCache::setSourceId(const char* name, const char* value) {
  if (!value || !m_appOpen) return false;
  if (!isPlainFileName(name)) {
    JM_LOG_ERROR("JMServerFileCache::setSourceId refused name: %s", name ? name : "(null)");
    return false;
  }
  return writeFileFromData(sourceIdPath(name).c_str(), value, std::strlen(value));
}

void JMServerFileCache::clearAllCachedFile() {
  // A guard for the recursive removal below: the root must have at least four characters, so "/"
  // and "/a/" are refused and "/ab/" passes.
  if (m_cacheRoot.size() < 4 || !m_appOpen) {
    JM_LOG_ERROR("clearAllCachedFile error！");
    return;
  }
  m_store.clearMadeDirs();
  boost::system::error_code error;
  // Only the files directory goes; the file table, the source ids and the known paths stay.
  fs::remove_all(m_filesDir, error);
  makeDirectory(m_filesDir);
  // Repeated after the removal because download threads may ask the store for paths meanwhile, and
  // directories noted then may be gone again.
  m_store.clearMadeDirs();
}

} // namespace zelo
