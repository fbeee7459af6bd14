#pragma once
// Engine-wide log. The routines write unconditionally; every call site tests
// the level through the macros below, so an unwanted line costs one load.
//
//   level <= 0  nothing          3 (default) errors, warnings, information
//   1           errors           4 also alerts errors
//   2           + warnings       5 also alerts warnings
#include <atomic>
#include <functional>
#include <string>

namespace zelo {

// Read by every thread, written by "morixConfig" (any value, no clamping).
extern std::atomic<int> logLevel;

void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into at most 1023 bytes and hands the text to the host's alert
// queue without waiting.
void alertMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text and a line feed to standard error in one write under the
// stream's lock: a formatted print of a long text goes out in pieces, and
// another thread's line could land between them. Every line of the log
// (the routines below, the program's own lines) that is the same as the
// one before it is counted instead, and the count written before the next
// other line: "  (the line above came N more times)"; a line given here is
// written as it is.
void writeStderrLine(const std::string& text);
// Writes the count of the last line's repeats, if any (as the program ends).
void flushStderrRepeats();
// The game's alerts, each a dialog of its own, are each written, from
// level 1; trailing line feeds are dropped.
void writeAlertLine(const std::string& text);
// A notice the player sees each time it shows (a toast) is, like an alert,
// an event of its own: its information line is written every time, from
// level 3, never folded into the count of a repeat.
void logShownNotice(const std::string& text);

// The program's own lines on standard error (its stop line, the terminal's
// copy of an alert): written from level 1, so level 0 writes nothing at all.
// Trailing line feeds of the text are dropped; one is added.
void writeProgramLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where log lines go: standard error by default. Tests install a capture.
// Thread: any; the sink is called under the log's own lock.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);
void resetLogSink();

} // namespace zelo

#define JM_LOG_ERROR(...)                                                   \
  do {                                                                      \
    int jmLevel_ = ::zelo::logLevel.load(std::memory_order_relaxed);       \
    if (jmLevel_ >= 1) ::zelo::logError(__VA_ARGS__);                       \
    if (jmLevel_ >= 4) ::zelo::alertMessage(__VA_ARGS__);                   \
  } while (0)

#define JM_LOG_WARN(...)                                                    \
  do {                                                                      \
    int jmLevel_ = ::zelo::logLevel.load(std::memory_order_relaxed);       \
    if (jmLevel_ >= 2) ::zelo::logWarn(__VA_ARGS__);                        \
    if (jmLevel_ >= 5) ::zelo::alertMessage(__VA_ARGS__);                   \
  } while (0)

#define JM_LOG_INFO(...)                                                    \
  do {                                                                      \
    if (::zelo::logLevel.load(std::memory_order_relaxed) >= 3)             \
      ::zelo::logInfo(__VA_ARGS__);                                         \
  } while (0)
