/*
 * Serves files from one directory, opening the file anew for each request and closing it on every
 * return path. All requests turn a name into a path through the virtual pathOf, so a subclass can
 * change the mapping alone. The size limit applies to loading and to getFileSize, but not to
 * isFileExist.
 */
#include "JMDirFileSource.h"

#include "JMFileUtil.h"
#include "JMLog.h"

#include <memory>

namespace zelo {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

File openForReading(const std::string& path) {
  // An empty path is how a pathOf override says that the name has no file.
  if (path.empty()) return nullptr;
  return File(openFileToReadAsStream(path.c_str()));
}

// Size of an open file, or -1 when it cannot be told.
long sizeOf(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  // Back to the start, because the loaders read from the same stream afterwards.
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

} // namespace

JMDirFileSource::JMDirFileSource(std::string root, long maxLoad)
    : m_root(std::move(root)), m_maxLoad(maxLoad) {}

std::string JMDirFileSource::pathOf(const char* name) const {
  return m_root + "/" + (name ? name : "");
}

long JMDirFileSource::fileSize(const char* name) const {
  File file = openForReading(pathOf(name));
  return file ? sizeOf(file.get()) : -1;
}

long JMDirFileSource::loadableSize(FILE* file) const {
  long size = sizeOf(file);
  return size <= m_maxLoad ? size : -1;
}

bool JMDirFileSource::isFileExist(const char* name) {
  return openForReading(pathOf(name)) != nullptr;
}

int64_t JMDirFileSource::getFileSize(const char* name) {
  long size = fileSize(name);
  // Missing, empty and oversized files all give 0, so 0 does not mean that the file is absent.
  return size < 0 || size > m_maxLoad ? 0 : size;
}

bool JMDirFileSource::loadFileWithAllocator(const char* name, Allocator allocator,
                                            void* userData, int* outLength) {
  File file = openForReading(pathOf(name));
  if (!file || !allocator) return false;
  long size = loadableSize(file.get());
  if (size < 0) return false;
  // Set before the allocator runs, so the length may be filled in even when the load then fails.
  if (outLength) *outLength = static_cast<int>(size);
  void* block = allocator(static_cast<int>(size), userData);
  if (!block) return false;
  if (std::fread(block, 1, size, file.get()) != static_cast<size_t>(size)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

bool JMDirFileSource::loadFileContent(const char* name, unsigned char** outBlock,
                                      int* outLength) {
  File file = openForReading(pathOf(name));
  if (!file || !outBlock) return false;
  long size = loadableSize(file.get());
  if (size < 0) return false;
  if (outLength) *outLength = static_cast<int>(size);
  // One extra byte holds a terminating zero that outLength does not count: a 5-byte file takes 6
  // bytes and reports 5. The caller owns the block from the next assignment on, even if the read
  // fails, and frees it with delete[].
  unsigned char* block = new unsigned char[size + 1];
  *outBlock = block;
  block[size] = 0;
  if (std::fread(block, 1, size, file.get()) != static_cast<size_t>(size)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

} // namespace zelo
