#pragma once
// The script class "AppCache": the script's handle on the server file cache
// of the app it opens. Creating one makes its cache the one every resource
// load consults; the cache is shared, so an older "AppCache" and downloads
// still storing keep theirs alive after a newer one replaced it.
// Thread: script, everything here.
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JsObjBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMServerFileCache;

class JsAppCache : public JsObjBase, public JSObjNode {
public:
  JsAppCache();
  explicit JsAppCache(const char* url);
  ~JsAppCache() override;

  // Thread: script, at context set-up.
  static void defineJSClass();

  uint32_t cacheSize() { return 0; }
  void update(const char*, uint32_t, JSValueRef, JSValueRef) {}
  std::string url2Local(const char*) { return ""; }
  bool getEnableCache() { return m_enableCache; }
  void setEnableCache(bool enable) { m_enableCache = enable; }
  std::string getResourceID(const char* name);
  void setResourceID(const char* name, const char* value);
  void saveFileTable(const char* text);
  void setFileTable(const char* text);
  void setUrlTransTable(const char* text, int32_t separator);
  void transUrlToCachedUrl(JSValueRef function) { m_translate.set(this, function); }
  std::string loadCachedURL(const char* url);
  std::string getCachePath();
  bool isFileTableValid();
  JSValueRef getAppList();
  double getAppSize(const char*) { return 0; }
  bool delAppCache(const char* app);
  void delCurAppCache();
  void delAllCache() {}
  bool updateFile(int32_t id, uint32_t checksum, JSValueRef data, bool force);
  int32_t hashstr(const char* text);
  bool isUrlNeedDownload(const char* url);

  // The loader's staged updates (JMServerFileCache::beginUpdate and after).
  JSValueRef beginUpdate(const char* tableText, const char* entryUrl);
  // Empty when the file was checked and staged, else what failed.
  std::string stageFile(const char* url, JSValueRef data);
  bool finishUpdate();
  bool applyUpdate();
  void dropUpdate();
  // Seconds the loader waits on a silent server before starting a cached
  // version: the connect time-out downloads use.
  int32_t firstByteWait();

  // Names of the small texts stored beside the file table.
  static bool isValidSourceName(const char* name);

private:
  void open(const char* url);
  static const char* translate(void* self, const char* url);
  bool tableHas(uint32_t id, uint32_t checksum) const;
  std::string cacheRoot() const;

  std::string m_appUrl;
  bool m_enableCache = true;
  std::shared_ptr<JMServerFileCache> m_cache;
  JSValueSlot m_translate;
  std::string m_translated;
};

} // namespace zelo
