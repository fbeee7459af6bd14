#pragma once
// Whole-file reads and writes over JMBuffer. Failure shows only in the
// result; nothing is logged. Thread: any (separate files).
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace zelo {

class JMBuffer;

// Opens path to read when it is a regular file (or a link to one), never
// blocking on what is not one (a named pipe, a device, a directory): every
// file the program reads from its folders opens this way. -1 otherwise,
// errno saying why: ENOENT or ENOTDIR when nothing is there, EINVAL for
// what is not a file.
int openFileToRead(const char* path);
// The same as a stream read in binary, or null.
FILE* openFileToReadAsStream(const char* path);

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
// The same, written in pieces: when cut() answers true before a piece, the
// write stops there (errno ECANCELED) and the temporary file is removed.
bool writeFileFromData(const char* path, const void* bytes, size_t length, const std::function<bool()>& cut);
bool writeFileFromBuffer(const char* path, const JMBuffer& buffer);

} // namespace zelo
