#pragma once
// Touch records read from a file, for runs without a window (--input FILE):
// one record a line, "FRAME ACTION ID X Y [ID X Y ...]", sent once the game
// has run FRAME script frames. ACTION is that of the touch record (0 first
// down, 5 further down, 2 move, 6 some up, 1 last up); each ID X Y is one
// entry, at most 10. Blank lines and lines starting with '#' are skipped.
//
// Thread: main.
#include "JMInputEvents.h"

#include <string>
#include <vector>

namespace zelo {

class JMInputFile {
public:
  // Reads path; on failure answers false with error naming the line.
  bool load(const std::string& path, std::string& error);
  // Parses one file's text; the same checks as load.
  bool parse(const std::string& text, std::string& error);
  // The records due by this frame that were not taken yet, in file order.
  std::vector<JMRawTouches> take(int frame);
  bool done() const { return m_next == m_records.size(); }

private:
  struct Timed {
    int frame;
    JMRawTouches touches;
  };
  std::vector<Timed> m_records; // sorted by frame, file order kept
  size_t m_next = 0;
};

} // namespace zelo
