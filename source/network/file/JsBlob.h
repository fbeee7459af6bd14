#pragma once
// A byte block with a MIME type and a time stamp: the content part of a
// script "File". There is no script constructor for a plain blob.
// Thread: script, everything here.
#include "JSObjNode.h"
#include "JsObjBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JsBlob : public JsObjBase, public JSObjNode {
public:
  JsBlob();
  ~JsBlob() override;

  // Bound as "type", "size", "close", "slice".
  std::string GetType() { return m_type; }
  uint64_t GetSize() { return m_size; }
  void close();
  JSValueRef slice(uint64_t start, uint64_t end);

  // Drops the data; n > 0 makes a new uninitialised block of n bytes.
  // False (no data) when n is more than a buffer may hold.
  bool resizeData(uint64_t n);
  // t in seconds; 0 means now.
  void setLastModified(uint64_t seconds);
  // Lower-cased ASCII letters; empty gives no type.
  void setType(const char* type);

  unsigned char* data() { return m_data.get(); }
  // Takes the data out; the size stays.
  std::unique_ptr<unsigned char[]> takeData() { return std::move(m_data); }
  uint64_t size() const { return m_size; }
  void setSize(uint64_t size) { m_size = size; }
  uint64_t lastModified() const { return m_lastModified; }

protected:
  std::unique_ptr<unsigned char[]> m_data;
  uint64_t m_size = 0;
  std::string m_type = "text/plain";
  uint64_t m_lastModified = 0;
};

} // namespace zelo
