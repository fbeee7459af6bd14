#pragma once
// The script errors of this run by their report text: how often each came,
// so a repeated error is told once and counted, and the program can name
// the repeated ones as it stops.
// Thread: note on the script thread; the rest from any thread.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelo {

class JSErrorTally {
public:
  static JSErrorTally& instance();

  // How often the text has come, this time included.
  uint64_t note(const std::string& text);

  struct Repeat {
    std::string text;
    uint64_t count;
  };
  // The texts that came more than once, in the order they first came.
  std::vector<Repeat> repeats() const;
  void clear();

private:
  // Past this many distinct texts (a message that names a changing value)
  // the new ones are told and no longer kept.
  static constexpr size_t kMaxTexts = 1000;

  mutable std::mutex m_mutex;
  std::unordered_map<std::string, uint64_t> m_counts;
  std::vector<std::string> m_order;
};

} // namespace zelo
