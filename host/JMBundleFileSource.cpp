/*
 * Maps asset names to full paths under the bundle root or one mounted directory, and gives an
 * empty path for a name it rejects.
 */
#include "JMBundleFileSource.h"

#include "JMAssetPath.h"

namespace zelo {

namespace {

// The loads hand the length out as 32 bits.
constexpr long kMaxLoad = 0x7ffffffe;

} // namespace

JMBundleFileSource::JMBundleFileSource(std::string rootPath)
    : JMDirFileSource(std::move(rootPath), kMaxLoad) {}

std::string JMBundleFileSource::resolve(const char* name) const {
  if (!name) return {};
  auto normal = normaliseAssetName(name);
  if (!normal || normal->empty()) return {};
  const std::string& path = *normal;
  size_t n = m_mountPrefix.size();
  // With the prefix "game", "game/a.js" is read as dir + "/a.js", while "games/a.js" stays below
  // the root because a slash must follow the prefix.
  if (n && path.size() > n + 1 && path.compare(0, n, m_mountPrefix) == 0 && path[n] == '/')
    return m_mountDir + "/" + path.substr(n + 1);
  return root() + "/" + path;
}

void JMBundleFileSource::mount(const std::string& prefix, std::string dir) {
  m_mountPrefix = prefix;
  m_mountDir = std::move(dir);
}

int64_t JMBundleFileSource::getFileSize(const char* name) {
  // A negative size becomes 0, the same answer as for an empty file.
  long size = fileSize(name);
  return size < 0 ? 0 : size;
}

} // namespace zelo
