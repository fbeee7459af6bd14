#pragma once
// The packaged-asset source over the bundle directory. A name is joined to
// the root after normalising; a name that would leave the root ("..", or an
// absolute path that normalises outside it) is answered like a missing file.
#include "JMFileSource.h"

#include <string>

namespace zelo {

class JMBundleFileSource : public JMFileSource {
public:
  explicit JMBundleFileSource(std::string rootPath);

  bool isFileExist(const char* name) override;
  int64_t getFileSize(const char* name) override;
  bool loadFileWithAllocator(const char* name, Allocator allocator, void* userData,
                             int* outLength) override;
  bool loadFileContent(const char* name, unsigned char** outBlock, int* outLength) override;

  // Names "<prefix>/..." read below dir instead of the root: the program
  // makes a local game directory readable as assets this way. Thread: main,
  // before the engine starts.
  void mount(const std::string& prefix, std::string dir);
  const std::string& root() const { return m_root; }
  // The full path of name below the root, or empty when name leaves it.
  std::string resolve(const char* name) const;

private:
  std::string m_root;
  std::string m_mountPrefix;
  std::string m_mountDir;
};

} // namespace zelo
