#pragma once
// Read-only source of files packaged with the application (the bundle).
#include <cstdint>

namespace zelo {

class JMFileSource {
public:
  using Allocator = void* (*)(int length, void* userData);
  virtual ~JMFileSource() = default;
  // Meaning fixed by the engine: 0 for a plain directory source.
  virtual int flags() const { return 0; }
  virtual bool isFileExist(const char* name) = 0;
  virtual int64_t getFileSize(const char* name) = 0;
  // Reads the whole file into the block allocator(length, userData) gives.
  virtual bool loadFileWithAllocator(const char* name, Allocator allocator, void* userData,
                                     int* outLength) = 0;
  // Reads the whole file into a new[] block of length + 1 bytes ending in 0;
  // the caller deletes it.
  virtual bool loadFileContent(const char* name, unsigned char** outBlock, int* outLength) = 0;
};

// The process-wide packaged-asset source; made and owned by the host.
JMFileSource* packagedFileSource();
void setPackagedFileSource(JMFileSource* source);

} // namespace zelo
