#pragma once
// Named notifications with a dictionary of user information: how the channel
// SDK, its plug-in, the game bridge and the account platform tell each other
// what happened. Observers run on the posting thread, in the order they were
// added; an observer may add or remove observers while it runs.
//
// Thread: any.
#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zelo {

class JMNotificationCenter {
public:
  using Info = nlohmann::ordered_json;
  using Observer = std::function<void(const Info& info)>;

  // A token for removeObserver.
  int addObserver(const std::string& name, Observer observer);
  void removeObserver(int token);
  void post(const std::string& name, const Info& info = Info::object());
  size_t observerCount(const std::string& name) const;

private:
  struct Entry {
    int token;
    std::string name;
    Observer observer;
  };
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
  int m_next = 1;
};

} // namespace zelo
