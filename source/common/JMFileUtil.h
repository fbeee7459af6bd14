#pragma once
// Whole-file reads and writes over JMBuffer. Failure shows only in the
// result; nothing is logged. Thread: any (separate files).
#include <cstddef>
#include <string>

namespace zelo {

class JMBuffer;

// The whole file into out; with terminate set a zero byte follows the data
// and counts in the buffer's length. False for a null path, a file that
// cannot be opened, is larger than a buffer holds, or reads short (out is
// then cleared).
bool readFileToBuffer(const char* path, JMBuffer& out, bool terminate);

// The file up to its first zero byte; empty when it cannot be read.
std::string readFileToString(const char* path);

// Writes a temporary file beside path, flushes and syncs it and renames it
// over path, so a crash or a full disk leaves the earlier copy whole. False
// for a null path, a path shorter than 2 bytes, null bytes with a length,
// or any failed step (the temporary file is removed; errno tells why).
bool writeFileFromData(const char* path, const void* bytes, size_t length);
bool writeFileFromBuffer(const char* path, const JMBuffer& buffer);

} // namespace zelo
