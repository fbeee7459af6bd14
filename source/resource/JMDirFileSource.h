#pragma once
// A packaged-asset source over one directory: name N is the file
// root + "/" + N. The server file cache makes one per app over the app's
// packaged copies; the host's bundle source refines how names map to paths.
// Thread: the owner's (the script thread for the cache).
#include "JMBuffer.h"
#include "JMFileSource.h"

#include <cstdio>
#include <string>

namespace zelo {

class JMDirFileSource : public JMFileSource {
public:
  // Files larger than maxLoad bytes are not loaded.
  explicit JMDirFileSource(std::string root, long maxLoad = JMBuffer::kMaxLength);

  bool isFileExist(const char* name) override;
  int64_t getFileSize(const char* name) override;
  bool loadFileWithAllocator(const char* name, Allocator allocator, void* userData,
                             int* outLength) override;
  bool loadFileContent(const char* name, unsigned char** outBlock, int* outLength) override;

  const std::string& root() const { return m_root; }

protected:
  // The file behind name, or empty when name has none.
  virtual std::string pathOf(const char* name) const;
  // Bytes of the file behind name, whatever its size; -1 when unreadable.
  long fileSize(const char* name) const;

private:
  long loadableSize(FILE* file) const;

  std::string m_root;
  long m_maxLoad;
};

} // namespace zelo
