#pragma once
// The packaged-asset source over the bundle directory. A name is joined to
// the root after normalising; a name that would leave the root ("..", or an
// absolute path that normalises outside it) is answered like a missing file.
#include "JMDirFileSource.h"

#include <string>

namespace zelo {

class JMBundleFileSource : public JMDirFileSource {
public:
  explicit JMBundleFileSource(std::string rootPath);

  // Any size is told, even of a file too large to load.
  int64_t getFileSize(const char* name) override;

  // Names "<prefix>/..." read below dir instead of the root: the program
  // makes a local game directory readable as assets this way. Thread: main,
  // before the engine starts.
  void mount(const std::string& prefix, std::string dir);
  // The full path of name below the root, or empty when name leaves it.
  std::string resolve(const char* name) const;

protected:
  std::string pathOf(const char* name) const override { return resolve(name); }

private:
  std::string m_mountPrefix;
  std::string m_mountDir;
};

} // namespace zelo
