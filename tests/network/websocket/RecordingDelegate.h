#pragma once
// Records a client's events, as they arrive on its service thread, for the
// test thread to wait on.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WebSocket.h"

namespace zelo::test {

struct RecordedEvent {
  explicit RecordedEvent(std::string k) : kind(std::move(k)) {}
  std::string kind; // "open", "message", "close", "error"
  std::string bytes;
  int32_t length = 0;
  bool binary = false;
  bool nulAfterText = false;
  std::thread::id thread;
};

class RecordingDelegate : public WebSocket::Delegate {
public:
  void onOpen(WebSocket*) override { record(RecordedEvent("open")); }
  void onMessage(WebSocket*, WebSocketData& data) override {
    RecordedEvent e("message");
    e.bytes.assign(reinterpret_cast<const char*>(data.bytes.data()), static_cast<size_t>(data.length));
    e.length = data.length;
    e.binary = data.binary;
    e.nulAfterText = !data.binary && data.bytes.size() == static_cast<size_t>(data.length) + 1 &&
                     data.bytes.back() == 0;
    record(std::move(e));
  }
  void onClose(WebSocket*) override { record(RecordedEvent("close")); }
  void onError(WebSocket*, const int* code) override {
    RecordedEvent e("error");
    e.length = *code;
    record(std::move(e));
  }

  // Waits until `count` events of the kind arrived; false after 30 s.
  bool waitFor(const std::string& kind, size_t count = 1) {
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return countLocked(kind) >= count; });
  }
  std::vector<RecordedEvent> events() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
  }
  std::vector<std::string> kinds() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> out;
    for (auto& e : m_events) out.push_back(e.kind);
    return out;
  }
  std::vector<RecordedEvent> messages() {
    std::vector<RecordedEvent> out;
    for (auto& e : events())
      if (e.kind == "message") out.push_back(e);
    return out;
  }

private:
  void record(RecordedEvent e) {
    e.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(std::move(e));
    m_changed.notify_all();
  }
  size_t countLocked(const std::string& kind) {
    size_t n = 0;
    for (auto& e : m_events) n += e.kind == kind;
    return n;
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<RecordedEvent> m_events;
};

} // namespace zelo::test
