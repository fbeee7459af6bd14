#pragma once
// The script class "File": one local path or http/https URL with its name,
// type, size, time stamp and the bytes the last "FileReader" read stored.
// Thread: script, everything here.
#include "JsBlob.h"

#include <string>

namespace zelo {

class JsFile : public JsBlob {
public:
  JsFile();
  explicit JsFile(const char* path);
  JsFile(const char* path, const char* type);
  ~JsFile() override;

  // Thread: script, at context set-up.
  static void defineJSClass();

  void setPath(const char* path);
  std::string getName() { return m_name; }
  JSValueRef getLastModifiedDate();
  bool getEnableCache() { return m_enableCache; }
  void setEnableCache(bool enable) { m_enableCache = enable; }

  const std::string& url() const { return m_url; }
  bool isRemote() const { return m_isRemote; }
  const std::string& name() const { return m_name; }

private:
  std::string m_url;
  bool m_isRemote = false;
  std::string m_name;
  bool m_enableCache = true;
};

} // namespace zelo
