#include "JMDirFileSource.h"

#include "JMBuffer.h"
#include "JMLog.h"

#include <cstdio>
#include <memory>

namespace zelo {

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Size of an open file, or -1 when it cannot be told or no buffer holds it.
long sizeOf(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size <= JMBuffer::kMaxLength ? size : -1;
}

} // namespace

JMDirFileSource::JMDirFileSource(std::string root) : m_root(std::move(root)) {}

std::string JMDirFileSource::pathOf(const char* name) const {
  return m_root + "/" + (name ? name : "");
}

bool JMDirFileSource::isFileExist(const char* name) {
  return File(std::fopen(pathOf(name).c_str(), "rb")) != nullptr;
}

int64_t JMDirFileSource::getFileSize(const char* name) {
  File file(std::fopen(pathOf(name).c_str(), "rb"));
  if (!file) return 0;
  long size = sizeOf(file.get());
  return size < 0 ? 0 : size;
}

bool JMDirFileSource::loadFileWithAllocator(const char* name, Allocator allocator,
                                            void* userData, int* outLength) {
  File file(std::fopen(pathOf(name).c_str(), "rb"));
  if (!file || !allocator) return false;
  long size = sizeOf(file.get());
  if (size < 0) return false;
  if (outLength) *outLength = static_cast<int>(size);
  void* block = allocator(static_cast<int>(size), userData);
  if (!block) return false;
  if (std::fread(block, 1, size, file.get()) != static_cast<size_t>(size)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

bool JMDirFileSource::loadFileContent(const char* name, unsigned char** outBlock,
                                      int* outLength) {
  File file(std::fopen(pathOf(name).c_str(), "rb"));
  if (!file || !outBlock) return false;
  long size = sizeOf(file.get());
  if (size < 0) return false;
  if (outLength) *outLength = static_cast<int>(size);
  unsigned char* block = new unsigned char[size + 1];
  *outBlock = block;
  block[size] = 0;
  if (std::fread(block, 1, size, file.get()) != static_cast<size_t>(size)) return false;
  JM_LOG_INFO("found the file in the package:%s\n", name);
  return true;
}

} // namespace zelo
