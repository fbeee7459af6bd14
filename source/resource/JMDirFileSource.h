#pragma once
// A packaged-asset source over one directory: name N is the file
// root + "/" + N. The server file cache makes one per app over the app's
// packaged copies. Thread: the owner's (the script thread for the cache).
#include "JMFileSource.h"

#include <string>

namespace zelo {

class JMDirFileSource : public JMFileSource {
public:
  explicit JMDirFileSource(std::string root);

  bool isFileExist(const char* name) override;
  int64_t getFileSize(const char* name) override;
  bool loadFileWithAllocator(const char* name, Allocator allocator, void* userData,
                             int* outLength) override;
  bool loadFileContent(const char* name, unsigned char** outBlock, int* outLength) override;

  const std::string& root() const { return m_root; }

private:
  std::string pathOf(const char* name) const;

  std::string m_root;
};

} // namespace zelo
