#pragma once
// Captures engine log lines and host alerts for the lifetime of the object,
// and restores the log level it found.
#include <string>
#include <vector>

namespace zelo::test {

class LogCapture {
public:
  explicit LogCapture(int level = 3);
  ~LogCapture();
  std::vector<std::string> lines() const;
  std::vector<std::string> alerts() const;
  // True when some line contains the text.
  bool contains(const std::string& text) const;
  void clear();

private:
  int m_savedLevel;
};

} // namespace zelo::test
