#include "JMBundleFileSource.h"

#include "JMAssetPath.h"
#include "JMLog.h"

#include <cstdio>
#include <memory>

namespace zelo {

namespace {

struct FileCloser {
  void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FilePtr openForReading(const std::string& path) {
  if (path.empty()) return nullptr;
  return FilePtr(fopen(path.c_str(), "rb"));
}

// Size by seeking to the end; -1 when the stream cannot tell.
long fileLength(FILE* f) {
  if (fseek(f, 0, SEEK_END) != 0) return -1;
  long length = ftell(f);
  if (fseek(f, 0, SEEK_SET) != 0) return -1;
  return length;
}

// The loads hand the length out as 32 bits.
constexpr long kMaxLoad = 0x7ffffffe;

} // namespace

JMBundleFileSource::JMBundleFileSource(std::string rootPath) : m_root(std::move(rootPath)) {}

std::string JMBundleFileSource::resolve(const char* name) const {
  if (!name) return {};
  auto normal = normaliseAssetName(name);
  if (!normal || normal->empty()) return {};
  const std::string& path = *normal;
  size_t n = m_mountPrefix.size();
  if (n && path.size() > n + 1 && path.compare(0, n, m_mountPrefix) == 0 && path[n] == '/')
    return m_mountDir + "/" + path.substr(n + 1);
  return m_root + "/" + path;
}

void JMBundleFileSource::mount(const std::string& prefix, std::string dir) {
  m_mountPrefix = prefix;
  m_mountDir = std::move(dir);
}

bool JMBundleFileSource::isFileExist(const char* name) {
  return openForReading(resolve(name)) != nullptr;
}

int64_t JMBundleFileSource::getFileSize(const char* name) {
  FilePtr f = openForReading(resolve(name));
  if (!f) return 0;
  long length = fileLength(f.get());
  return length < 0 ? 0 : length;
}

bool JMBundleFileSource::loadFileWithAllocator(const char* name, Allocator allocator,
                                               void* userData, int* outLength) {
  FilePtr f = openForReading(resolve(name));
  if (!f || !allocator) return false;
  long length = fileLength(f.get());
  if (length < 0 || length > kMaxLoad) return false;
  if (outLength) *outLength = static_cast<int>(length);
  void* block = allocator(static_cast<int>(length), userData);
  if (!block) return false;
  if (fread(block, 1, length, f.get()) != static_cast<size_t>(length)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

bool JMBundleFileSource::loadFileContent(const char* name, unsigned char** outBlock,
                                         int* outLength) {
  FilePtr f = openForReading(resolve(name));
  if (!f || !outBlock) return false;
  long length = fileLength(f.get());
  if (length < 0 || length > kMaxLoad) return false;
  if (outLength) *outLength = static_cast<int>(length);
  auto* block = new unsigned char[length + 1];
  *outBlock = block;
  size_t got = fread(block, 1, length, f.get());
  block[length] = 0;
  if (got != static_cast<size_t>(length)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

} // namespace zelo
