#pragma once
// The script class "ZipFile": synchronous read access to one zip archive,
// opened from a path or from a copy of a buffer's bytes, over libzip.
// Thread: script, everything here, inside the calls.
#include "JMMemoryBudget.h"
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>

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
  struct FreeBlock {
    void operator()(unsigned char* block) const;
  };
  using Bytes = std::unique_ptr<unsigned char, FreeBlock>;
  // The entry's bytes (malloc'd), their charge in charge; null for no
  // archive, a bad index, an entry that cannot be opened, one over the
  // buffer limit or the memory budget, or one that reads short.
  Bytes readEntry(int32_t index, size_t& length, JMMemoryReservation& charge);
  int32_t locate(const char* name);

  zip* m_archive = nullptr;
  zip_source* m_source = nullptr;
};

} // namespace zelo
