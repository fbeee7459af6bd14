#pragma once
// The script class "ZipFile": synchronous read access to one zip archive,
// opened from a path or from a copy of a buffer's bytes, over libzip.
// Thread: script, everything here, inside the calls.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>
#include <string>

struct zip;
struct zip_source;

namespace zelo {

class JSZip : public JsObjBase, public JSObjNode {
public:
  JSZip() = default;
  ~JSZip() override;

  // Thread: script, at context set-up.
  static void defineJSClass();

  bool setSrc(const char* path);
  bool setBuffer(JSValueRef buffer);
  void forEach(JSValueRef function);
  JSValueRef readAsArrayBufferByID(int32_t index);
  JSValueRef readAsArrayBufferByName(const char* name);
  JSValueRef readAsTextByID(int32_t index);
  JSValueRef readAsTextByName(const char* name);
  void close();

private:
  // The entry's bytes plus extra zero bytes; false for no archive, a bad
  // index, an entry that cannot be opened, one over the buffer limit or one
  // that reads short.
  bool readEntry(int32_t index, std::string& out);
  int32_t locate(const char* name);

  zip* m_archive = nullptr;
  zip_source* m_source = nullptr;
};

} // namespace zelo
