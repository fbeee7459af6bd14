/*
 * Turns a path or URL given by the script into a File with an address and a name, and registers
 * that class with the script engine. setPath does the sorting: it makes relative names absolute,
 * then tells http and https URLs from local paths. No bytes are loaded here; a reader fills the
 * inherited block later.
 */
#include "JsFile.h"

#include "JMMemorySurvey.h"
#include "JMPageRelativeUrl.h"
#include "JSCClass.h"
#include "JSTlsData.h"

#include <boost/filesystem/path.hpp>
#include <strings.h>

namespace zelo {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = strlen(prefix);
  return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string fileNameOf(const std::string& path) {
  return boost::filesystem::path(path).filename().string();
}

} // namespace

void JsFile::defineJSClass() {
  auto& c = JSCClass<JsFile>::getInstance();
  c.addConstructor<>();
  c.addConstructor<const char*>();
  c.addConstructor<const char*, const char*>();
  c.addProperty("name", &JsFile::getName);
  c.addProperty("type", &JsFile::GetType);
  c.addProperty("size", &JsFile::GetSize);
  c.addProperty("lastModifiedDate", &JsFile::getLastModifiedDate);
  c.addProperty("enableCache", &JsFile::getEnableCache, &JsFile::setEnableCache);
  c.addMethod("close", &JsFile::close);
  c.addMethod("slice", &JsFile::slice);
  c.exportAsConstructor("File");
}

JsFile::JsFile() {
  // The other constructors delegate to this one, so each File starts with the current time and is
  // counted once in the survey.
  setLastModified(0);
  JMMemorySurvey::GetInstance()->newClass("JsFile", 301, this);
}

JsFile::JsFile(const char* path) : JsFile() { setPath(path); }

JsFile::JsFile(const char* path, const char* type) : JsFile() {
  setPath(path);
  setType(type);
}

JsFile::~JsFile() { JMMemorySurvey::GetInstance()->releaseClass("JsFile", this); }

void JsFile::setPath(const char* path) {
  m_name.clear();
  if (!path || !*path) return;
  std::string text = path;
  // A relative name is the page's, as for every other load; a drive-letter
  // name ("C:...") is taken as absolute.
  if (text[0] != '/' && !(text.size() >= 3 && text[1] == ':')) text = pageRelativeUrl(text);
  if (text.size() >= 8 && (startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://"))) {
    m_isRemote = true;
    m_url = text;
    m_name = fileNameOf(text.substr(0, text.find('?')));
    return;
  }
  m_isRemote = false;
  if (text.size() >= 8 && startsWithNoCase(text, "file://")) text.erase(0, 7);
  // Drops the slash before a drive letter: "/C:/x" becomes "C:/x".
  if (text.size() >= 3 && text[2] == ':') text.erase(0, 1);
  // For a local path the query is dropped from the address too, since it is no part of a file
  // name.
  m_url = text.substr(0, text.find('?'));
  m_name = fileNameOf(m_url);
}

JSValueRef JsFile::getLastModifiedDate() {
  JSContextRef ctx = currentJSContext();
  JSValueRef ms = JSValueMakeNumber(ctx, static_cast<double>(m_lastModified));
  return JSObjectMakeDate(ctx, 1, &ms, nullptr);
}

} // namespace zelo
