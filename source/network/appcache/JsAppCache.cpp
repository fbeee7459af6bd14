/*
 * Backs the script constructor "AppCache" with a JMServerFileCache kept under the engine's cache
 * folder. Constructing an object sets up that cache and makes it the file-resource manager's
 * current one, so downloads and this object work on the same store. Script calls then read and
 * change the file table, source ids and cached files through m_cache, while the cache calls back
 * through translate() to let a script function rewrite URLs. Listing and deleting other apps goes
 * straight to the folders beside the current app's.
 */
#include "JsAppCache.h"

#include "JMBuffer.h"
#include "JMCacheChecksum.h"
#include "JMCacheFileHeader.h"
#include "JMDownloadSettings.h"
#include "Curl.h"
#include "JMEngineEnv.h"
#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMFileUtil.h"
#include "JMLoadingLayer.h"
#include "JMLog.h"
#include "JMMemorySurvey.h"
#include "JMServerFileCache.h"
#include "JSCClass.h"
#include "JSFileSystemValues.h"
#include "JSOwnProperty.h"
#include "JSTlsData.h"
#include "JSValueConvert.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zelo {

namespace {

// The limit is inclusive: 64 characters pass, 65 are refused.
constexpr size_t kMaxSourceName = 64;

// Eight hex digits in either case, such as "1a2B3c4D": the shape that "%08x" gives a CRC in
// delAppCache().
bool isAppId(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (!isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A missing, unreadable or empty file gives "" alike, so callers can't tell these apart.
std::string readText(const std::filesystem::path& path) {
  JMBuffer buffer;
  if (!readFileToBuffer(path.string().c_str(), buffer, false) || buffer.length() == 0) return "";
  return std::string(buffer.chars(), static_cast<size_t>(buffer.length()));
}

void setProperty(JSContextRef ctx, JSObjectRef object, const char* name, JSValueRef value) {
  setOwnProperty(ctx, object, name, value);
}

} // namespace

void JsAppCache::defineJSClass() {
  auto& c = JSCClass<JsAppCache>::getInstance();
  c.addConstructor<>();
  c.addConstructor<const char*>();
  c.addProperty("cacheSize", &JsAppCache::cacheSize);
  c.addMethod("update", &JsAppCache::update);
  c.addMethod("url2Local", &JsAppCache::url2Local);
  c.addProperty("enableCache", &JsAppCache::getEnableCache, &JsAppCache::setEnableCache);
  c.addMethod("getResourceID", &JsAppCache::getResourceID);
  c.addMethod("setResourceID", &JsAppCache::setResourceID);
  c.addMethod("saveFileTable", &JsAppCache::saveFileTable);
  c.addMethod("setFileTable", &JsAppCache::setFileTable);
  c.addMethod("setUrlTransTable", &JsAppCache::setUrlTransTable);
  c.addMethod("transUrlToCachedUrl", &JsAppCache::transUrlToCachedUrl);
  c.addMethod("loadCachedURL", &JsAppCache::loadCachedURL);
  c.addMethod("getCachePath", &JsAppCache::getCachePath);
  c.addMethod("isFileTableValid", &JsAppCache::isFileTableValid);
  c.addMethod("getAppList", &JsAppCache::getAppList);
  c.addMethod("getAppSize", &JsAppCache::getAppSize);
  c.addMethod("delAppCache", &JsAppCache::delAppCache);
  c.addMethod("delCurAppCache", &JsAppCache::delCurAppCache);
  c.addMethod("delAllCache", &JsAppCache::delAllCache);
  c.addMethod("updateFile", &JsAppCache::updateFile);
  c.addMethod("hashstr", &JsAppCache::hashstr);
  c.addMethod("isUrlNeedDownload", &JsAppCache::isUrlNeedDownload);
  c.addMethod("_beginUpdate", &JsAppCache::beginUpdate);
  c.addMethod("_stageFile", &JsAppCache::stageFile);
  c.addMethod("_finishUpdate", &JsAppCache::finishUpdate);
  c.addMethod("_applyUpdate", &JsAppCache::applyUpdate);
  c.addMethod("_dropUpdate", &JsAppCache::dropUpdate);
  c.addMethod("_firstByteWait", &JsAppCache::firstByteWait);
  c.exportAsConstructor("AppCache");
}

JsAppCache::JsAppCache() { open(nullptr); }

// A null URL becomes "", so unlike the constructor without arguments this one makes open() call
// switchToApp().
JsAppCache::JsAppCache(const char* url) { open(url ? url : ""); }

void JsAppCache::open(const char* url) {
  m_appUrl = url ? url : "";
  auto cache = std::make_shared<JMServerFileCache>();
  cache->setTranslateCallback(&JsAppCache::translate, this);
  cache->setCachePath((engineCacheDir() + "/appCache").c_str());
  // Only a null pointer leaves the cache without an app; an empty string still switches.
  if (url) cache->switchToApp(url);
  m_cache = cache;
  // Current only once fully set up: download threads store into it.
  if (JMFileResManager* manager = currentFileResManager()) manager->setCurrentCache(cache);
  JMMemorySurvey::GetInstance()->newClass("AppCache", 153, this);
}

JsAppCache::~JsAppCache() {
  // The cache may outlive this object; it must not call back into it.
  m_cache->setTranslateCallback(nullptr, nullptr);
  JMMemorySurvey::GetInstance()->releaseClass("AppCache", this);
}

// Called by the cache with the object given to setTranslateCallback(). Null means no translation:
// no script function is set, the call failed, or it answered null or undefined.
const char* JsAppCache::translate(void* self, const char* url) {
  auto* cache = static_cast<JsAppCache*>(self);
  if (cache->m_translate.isEmpty() || !cache->m_translate.callWithCStr(url)) return nullptr;
  // null (or nothing) keeps the URL as it is, rather than mapping it to "null".
  JSValueRef result = cache->m_translate.result();
  JSContextRef ctx = currentJSContext();
  if (!result || JSValueIsNull(ctx, result) || JSValueIsUndefined(ctx, result)) return nullptr;
  cache->m_translated = jsValueToStdString(ctx, result);
  // The text lives in m_translated, so the pointer holds only until the next translation or the
  // end of this object.
  return cache->m_translated.c_str();
}

// Lets through ASCII letters, digits, '.', '_' and '-', but not "." or "..", so an accepted name
// joined to a folder stays one entry inside it: "a..b" passes, "a/b" fails.
bool JsAppCache::isValidSourceName(const char* name) {
  if (!name) return false;
  size_t n = strlen(name);
  if (n == 0 || n > kMaxSourceName || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[i];
    // The cast matters: isalnum() is undefined for a negative char, which bytes above 127 can be.
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  }
  return true;
}

std::string JsAppCache::getResourceID(const char* name) {
  if (!isValidSourceName(name)) {
    JM_LOG_WARN("JsAppCache::getResourceID refused name %s", name ? name : "(null)");
    return "";
  }
  return m_cache->getSourceId(name);
}

void JsAppCache::setResourceID(const char* name, const char* value) {
  if (!isValidSourceName(name)) {
    JM_LOG_WARN("JsAppCache::setResourceID refused name %s", name ? name : "(null)");
    return;
  }
  m_cache->setSourceId(name, value ? value : "");
}

void JsAppCache::saveFileTable(const char* text) { m_cache->saveFileTable(text ? text : ""); }
void JsAppCache::setFileTable(const char* text) { m_cache->setFileTable(text ? text : ""); }

void JsAppCache::setUrlTransTable(const char* text, int32_t separator) {
  // The separator arrives as a character code and only its low byte counts: 44 is ',', and so is
  // 300 (0x12C, low byte 0x2C).
  m_cache->setUrlTransTable(text ? text : "", static_cast<char>(separator & 0xFF));
}

std::string JsAppCache::loadCachedURL(const char* url) {
  JMFileResManager* manager = currentFileResManager();
  JMBuffer bytes;
  if (!manager || !url || !manager->getRes(url, 0, 0)->getLocalFile(bytes, false)) {
    JM_LOG_ERROR("JsAppCache::loadCachedURL Error, no cache data.");
    return "";
  }
  const char* text = bytes.chars();
  size_t length = static_cast<size_t>(bytes.length());
  // Skips a UTF-8 byte order mark so that it doesn't become the first character of the script's
  // string; a file of 10 bytes with the mark gives 7.
  if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    length -= 3;
  }
  return std::string(text, length);
}

std::string JsAppCache::getCachePath() { return m_cache->getAppPath(); }

// Asks only that an app is open and its table file has at least one byte; the table's text isn't
// parsed.
bool JsAppCache::isFileTableValid() {
  if (!m_cache->isAppOpen()) return false;
  return !readText(std::filesystem::path(m_cache->getAppPath()) / "filetable.txt").empty();
}

// The parent of the open app's folder, where the other apps' folders lie too:
// ".../appCache/1a2b3c4d" gives ".../appCache".
std::string JsAppCache::cacheRoot() const {
  return std::filesystem::path(m_cache->getAppPath()).parent_path().string();
}

// Gives one {path, url} object per folder under the root, or an empty array when the root can't be
// opened. path is the bare folder name, which delAppCache() accepts when it is eight hex digits;
// url is null when the folder holds no recorded URL.
JSValueRef JsAppCache::getAppList() {
  JSContextRef ctx = currentJSContext();
  JSObjectRef list = JSObjectMakeArray(ctx, 0, nullptr, nullptr);
  std::error_code error;
  std::filesystem::directory_iterator it(cacheRoot(), error);
  if (error) return list;
  unsigned index = 0;
  for (const auto& entry : it) {
    if (!entry.is_directory(error)) continue;
    std::string name = entry.path().filename().string();
    std::string url = readText(entry.path() / "sourceid" / "appurl");
    JSObjectRef item = JSObjectMake(ctx, nullptr, nullptr);
    setProperty(ctx, item, "path", makeJSString(ctx, name.c_str()));
    setProperty(ctx, item, "url", url.empty() ? JSValueMakeNull(ctx) : jsValueFromString(ctx, url));
    // The index moves only for folders, so skipped files leave no holes in the array.
    JSObjectSetPropertyAtIndex(ctx, list, index++, item, nullptr);
  }
  return list;
}

// An empty name or the current app's URL clears through the open cache. Other text is taken as a
// folder id if it has eight hex digits, else as a URL whose CRC names the folder. Only "files" is
// removed there, so the app's source ids stay and getAppList() still lists it.
bool JsAppCache::delAppCache(const char* app) {
  std::string text = app ? app : "";
  if (text.empty() || text == m_appUrl) {
    if (!m_cache->isAppOpen()) return false;
    m_cache->clearAllCachedFile();
    return true;
  }
  char id[16];
  if (isAppId(text)) {
    snprintf(id, sizeof id, "%s", text.c_str());
  } else {
    // Padding keeps the id at eight digits: a CRC of 0x1f2e becomes "00001f2e".
    snprintf(id, sizeof id, "%08x", crc32String(text.c_str()));
  }
  // An id typed in capitals has to match the lower-case names that "%08x" produces.
  for (char* p = id; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
  // Both branches leave eight hex digits in id, so no separator or dots from the script's text
  // reach the path.
  std::filesystem::path files = std::filesystem::path(cacheRoot()) / id / "files";
  std::error_code error;
  if (!std::filesystem::is_directory(files, error)) return false;
  std::filesystem::remove_all(files, error);
  if (error) {
    JM_LOG_WARN("JsAppCache::delAppCache cannot remove %s: %s", files.string().c_str(),
                error.message().c_str());
    return false;
  }
  return true;
}

void JsAppCache::delCurAppCache() { m_cache->clearAllCachedFile(); }

// An id the table doesn't list counts as a mismatch, whatever the checksum.
bool JsAppCache::tableHas(uint32_t id, uint32_t checksum) const {
  uint32_t listed = 0;
  return m_cache->getTableChecksum(id, listed) && listed == checksum;
}

// Stores bytes from the script as the file with this id. Without force the table must list the id
// with the same checksum; force skips that test. False also covers data that isn't an array
// buffer, is empty or exceeds JMBuffer's limit.
bool JsAppCache::updateFile(int32_t id, uint32_t checksum, JSValueRef data, bool force) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), data, &bytes, &length) || length == 0) return false;
  if (length > static_cast<size_t>(JMBuffer::kMaxLength)) {
    JM_LOG_ERROR("JsAppCache::updateFile %zu bytes is more than a buffer holds", length);
    return false;
  }
  // Script ids are signed while the table's are not: -1 becomes 0xffffffff.
  auto resourceId = static_cast<uint32_t>(id);
  // 0 stands for "not given" and is replaced by the checksum of the bytes before the table is
  // asked.
  if (checksum == 0) checksum = calcChecksum(bytes, length);
  if (!force) {
    uint32_t listed = 0;
    if (!m_cache->getTableChecksum(resourceId, listed)) {
      JM_LOG_ERROR("updateFile error, not in table:%x", resourceId);
      return false;
    }
    if (listed != checksum) {
      JM_LOG_ERROR("updateFileErr:S:%x R:%x", listed, checksum);
      return false;
    }
  }
  // A forced file is the version the checksum names, so a URL carrying that
  // version finds it; a listed one is the table's plain file.
  return !m_cache->onFileDownloaded(resourceId, bytes, length, checksum, force, 0, false).empty();
}

int32_t JsAppCache::hashstr(const char* text) {
  // A CRC with the top bit set comes out negative: 0x80000001 gives -2147483647, which
  // updateFile()'s cast turns back into the same 32 bits.
  return static_cast<int32_t>(crc32String(text ? text : ""));
}

// A complete cached file decides alone: the answer is whether its checksum differs from the
// table's, and the assets aren't looked at. Otherwise the packaged asset is compared in the same
// way. With neither, or with a null URL, the answer is true.
bool JsAppCache::isUrlNeedDownload(const char* url) {
  if (!url) return true;
  uint32_t id = m_cache->urlToFileId(url);
  std::string path = m_cache->getCacheFilePath(id, false);
  JMCacheFileHeader header;
  time_t mtime = 0;
  if (!path.empty() && m_cache->readFileHeader(path, header, mtime) && header.isComplete())
    return !tableHas(id, header.checksum);
  JMSharedBytes bytes;
  uint32_t checksum = 0;
  if (m_cache->_loadFromAssets(id, bytes, checksum, true)) return !tableHas(id, checksum);
  return true;
}

// Like the four update calls below, this keeps nothing of the update in this object; the work goes
// to m_cache.
JSValueRef JsAppCache::beginUpdate(const char* tableText, const char* entryUrl) {
  return makeJSStringArray(m_cache->beginUpdate(tableText, entryUrl));
}

// The result reads the other way round from a flag: an empty string means the file was staged,
// other text is the reason it wasn't.
std::string JsAppCache::stageFile(const char* url, JSValueRef data) {
  void* bytes = nullptr;
  size_t length = 0;
  if (!getJSArrayBufferData(currentJSContext(), data, &bytes, &length) || length == 0)
    return "no bytes";
  std::string why;
  return m_cache->stageUpdateFile(url, bytes, length, why) ? std::string() : why;
}

bool JsAppCache::finishUpdate() { return m_cache->finishUpdate(); }
bool JsAppCache::applyUpdate() { return m_cache->applyUpdate(); }
void JsAppCache::dropUpdate() { m_cache->dropUpdate(); }

int32_t JsAppCache::firstByteWait() {
  int seconds = defaultConnTimeout.load(std::memory_order_relaxed);
  // A setting of 0 or less counts as unset and gives Curl's default; 15 would give 15.
  return seconds > 0 ? seconds : Curl::kDefaultConnTimeout;
}

} // namespace zelo
