#include "JMLog.h"

#include "IHostFunctions.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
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

void writeLogLine(const std::string& text);

void writeLine(const char* format, va_list args) {
  std::string line = formatLine(format, args);
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (currentSink()) {
    currentSink()(line);
    return;
  }
  writeLogLine(line);
}

} // namespace

namespace {

// The last log line written to standard error, and how often it came again
// right after itself.
struct LastLine {
  std::mutex mutex;
  std::string text;
  uint64_t again = 0;
};

// Never destroyed: a thread of the network or the engine may still write a
// line while the program's exit runs the destructors of statics.
LastLine& lastLine() {
  static LastLine& last = *new LastLine;
  return last;
}

// Under the last line's lock: the count of its repeats, once.
std::string takeRepeats(LastLine& last) {
  if (last.again == 0) return {};
  std::string told = "  (the line above came " + std::to_string(last.again) + " more time" +
                     (last.again == 1 ? "" : "s") + ")\n";
  last.again = 0;
  return told;
}

void writeUnderLock(const std::string& out) { fwrite(out.data(), 1, out.size(), stderr); }

// The log's rule for every line it writes: one said again right after
// itself is counted, not written again, and the count follows it once
// another line comes, so a line said every frame costs the terminal two.
void writeLogLine(const std::string& text) {
  LastLine& last = lastLine();
  std::lock_guard<std::mutex> lock(last.mutex);
  if (!text.empty() && text == last.text) {
    ++last.again;
    return;
  }
  std::string out = takeRepeats(last) + text + "\n";
  last.text = text;
  writeUnderLock(out);
}

} // namespace

void writeStderrLine(const std::string& text) {
  LastLine& last = lastLine();
  std::lock_guard<std::mutex> lock(last.mutex);
  std::string out = takeRepeats(last) + text + "\n";
  last.text.clear();
  writeUnderLock(out);
}

void flushStderrRepeats() {
  LastLine& last = lastLine();
  std::lock_guard<std::mutex> lock(last.mutex);
  writeUnderLock(takeRepeats(last));
  last.text.clear();
}

void writeAlertLine(const std::string& text) {
  if (logLevel.load(std::memory_order_relaxed) < 1) return;
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  writeStderrLine(line);
}

void logShownNotice(const std::string& text) {
  if (logLevel.load(std::memory_order_relaxed) < 3) return;
  std::lock_guard<std::mutex> lock(sinkMutex());
  if (currentSink()) {
    currentSink()(text);
    return;
  }
  writeStderrLine(text);
}

void writeProgramLine(const char* format, ...) {
  if (logLevel.load(std::memory_order_relaxed) < 1) return;
  va_list args;
  va_start(args, format);
  std::string line = formatLine(format, args);
  va_end(args);
  writeLogLine(line);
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
