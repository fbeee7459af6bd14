/*
 * Parses a text of touch records and hands them out by script frame. load reads the file and
 * passes its text to parse, which checks the lines, sorts the records by frame and leaves them for
 * take; take moves a cursor forward, so a record is given out once. The first bad line stops the
 * parsing.
 */
#include "JMInputFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zelo {

namespace {

bool validAction(long action) {
  return action == 0 || action == 1 || action == 2 || action == 5 || action == 6;
}

// Reads one whole integer word; false on anything else.
bool readInt(std::istringstream& in, long low, long high, long& out) {
  // strtol must stop at the end of the word, so "12x" is refused. A number too large for long is
  // clamped and then fails the range check; out is overwritten even then.
  std::string word;
  if (!(in >> word)) return false;
  char* end = nullptr;
  out = strtol(word.c_str(), &end, 10);
  return *end == 0 && !word.empty() && out >= low && out <= high;
}

std::string parseLine(const std::string& line, int& frame, JMRawTouches& touches) {
  std::istringstream in(line);
  long value = 0;
  if (!readInt(in, 0, 100000000, value)) return "a frame number (0 or more) comes first";
  frame = static_cast<int>(value);
  if (!readInt(in, 0, 6, value) || !validAction(value)) return "the action is 0, 1, 2, 5 or 6";
  touches.action = static_cast<int32_t>(value);
  // Entries beyond count keep the id -1 and the point -100, -100.
  std::fill(std::begin(touches.ids), std::end(touches.ids), -1);
  std::fill(std::begin(touches.xs), std::end(touches.xs), -100);
  std::fill(std::begin(touches.ys), std::end(touches.ys), -100);
  touches.count = 0;
  long id = 0, x = 0, y = 0;
  // Skipping spaces before the end test lets a line end in blanks or a carriage return without
  // counting as another touch.
  while (in >> std::ws, !in.eof()) {
    if (touches.count == 10) return "a record holds at most 10 touches";
    if (!readInt(in, -1, 9, id)) return "a touch id is -1 to 9";
    if (!readInt(in, -100000, 100000, x) || !readInt(in, -100000, 100000, y))
      return "each touch is ID X Y in whole points";
    touches.ids[touches.count] = static_cast<int32_t>(id);
    touches.xs[touches.count] = static_cast<int32_t>(x);
    touches.ys[touches.count] = static_cast<int32_t>(y);
    ++touches.count;
  }
  return {};
}

} // namespace

bool JMInputFile::load(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the input file " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  if (!parse(text.str(), error)) {
    // parse puts the line number first, so the result reads like "path:3: a touch id is -1 to 9".
    error = path + ":" + error;
    return false;
  }
  return true;
}

bool JMInputFile::parse(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Timed timed{};
    std::string why = parseLine(line, timed.frame, timed.touches);
    if (!why.empty()) {
      error = std::to_string(number) + ": " + why;
      return false;
    }
    m_records.push_back(timed);
  }
  // The sort must be stable: a down and an up on the same frame have to stay in file order.
  std::stable_sort(m_records.begin(), m_records.end(),
                   [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
  return true;
}

std::vector<JMRawTouches> JMInputFile::take(int frame) {
  std::vector<JMRawTouches> due;
  // With frames 3, 3 and 7, take(5) gives the first two and take(8) the third, so records of
  // frames the caller skipped still come out.
  while (m_next < m_records.size() && m_records[m_next].frame <= frame)
    due.push_back(m_records[m_next++].touches);
  return due;
}

} // namespace zelo
