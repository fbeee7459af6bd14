#include "JMLog.h"

#include "IHostFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace zelo {

std::atomic<int> logLevel{3};

namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

// printf-style formatting with no upper bound, for log lines.
std::string formatUnbounded(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::vector<char> big(static_cast<size_t>(n) + 1);
  vsnprintf(big.data(), big.size(), format, args);
  return std::string(big.data(), n);
}

std::string formatLine(const char* format, va_list args) {
  std::string line = formatUnbounded(format, args);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

void writeLine(const char* format, va_list args) {
  std::string line = formatLine(format, args);
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (currentSink()) {
    currentSink()(line);
    return;
  }
  writeStderrLine(line);
}

} // namespace

void writeStderrLine(const std::string& text) {
  std::string line = text + "\n";
  fwrite(line.data(), 1, line.size(), stderr);
}

void writeProgramLine(const char* format, ...) {
  if (logLevel.load(std::memory_order_relaxed) < 1) return;
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  writeStderrLine(line);
}

void logError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

void logWarn(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

void logInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeLine(format, args);
  va_end(args);
}

void alertMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) {
    std::vector<char> block(4096);
    va_start(args, format);
    n = vsnprintf(block.data(), block.size(), format, args);
    va_end(args);
    hostFunctions().logAlert(n < 0 ? "" : block.data());
    return;
  }
  hostFunctions().logAlert(text);
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  currentSink() = std::move(sink);
}

void resetLogSink() { setLogSink(nullptr); }

} // namespace zelo
