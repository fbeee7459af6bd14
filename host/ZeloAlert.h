#pragma once
// The native alert queue. On Linux an alert is "shown" by printing it to
// standard error; the texts are also kept so tests and the program can
// read what the engine reported.
#include <string>
#include <vector>

namespace zelo {

class ZeloAlert {
public:
  // Thread: main.
  void alert(const std::string& text);
  // Thread: main. Forgets the queued texts (the engine reloads).
  void reset();
  // Thread: main.
  std::vector<std::string> shown() const { return m_shown; }

private:
  void showAlert();

  std::vector<std::string> m_queue;
  std::vector<std::string> m_shown;
};

} // namespace zelo
