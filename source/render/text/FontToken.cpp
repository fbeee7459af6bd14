/*
 * Reads a font text from left to right through a table-driven state machine. tb1 gives each state
 * its slice of transtb, and getToken follows matching entries until it lands in a state from 2 to
 * 19, which it returns. State and cursor carry over, so each call resumes where the last one
 * stopped.
 */
#include "FontToken.h"

#include "JMLog.h"

#include <cstring>

namespace zelo {

namespace {

struct Transition {
  const char* text; // null: the digit entry, or "any character" after it
  int length;
  int next;
};

// Ranges: 0-15 for states 0 and 3-12, 16-19 inside a number (state 20),
// 20-21 after a size (states 13-19).
constexpr Transition transtb[22] = {
    {nullptr, 0, 20},       {"bold ", 5, 8},        {"italic ", 7, 4},
    {"normal ", 7, 3},      {" ", 1, 0},            {"oblique ", 8, 5},
    {"inherit ", 8, 6},     {"small_caps ", 11, 7}, {"bolder ", 7, 9},
    {"light ", 6, 10},      {"lighter ", 8, 11},    {"small ", 6, 13},
    {"smaller ", 8, 14},    {"medium ", 7, 15},     {"large ", 6, 16},
    {"larger ", 7, 17},     {nullptr, 0, 20},       {"px ", 3, 18},
    {" ", 1, 12},           {"% ", 2, 19},          {nullptr, 0, 1},
    {nullptr, 0, 2},
};

struct Range {
  int first;
  int count;
};

constexpr Range tb1[21] = {
    {0, 16},  {0, 0},   {0, 0},   {0, 16},  {0, 16},  {0, 16},  {0, 16},
    {0, 16},  {0, 16},  {0, 16},  {0, 16},  {0, 16},  {0, 16},  {20, 2},
    {20, 2},  {20, 2},  {20, 2},  {20, 2},  {20, 2},  {20, 2},  {16, 4},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

FontToken::FontToken(const char* text) : m_text(text ? text : ""), m_cursor(m_text) {
  loadRange();
}

void FontToken::loadRange() {
  m_first = tb1[m_state].first;
  m_count = tb1[m_state].count;
}

// For "20px SimHei" the digits lead to state 20 and "px " to 18, returned with length 5. The next
// call returns 2 with start at the S and length 0.
int FontToken::getToken(const char** start, int* length) {
  const char* begin = m_cursor;
  *start = begin;
  *length = 0;
  if (*m_cursor == '\0') return kEnd;
  while (m_state != kEnd && m_state != kFamily) {
    if (m_count == 0) return kEnd;
    char c = *m_cursor;
    int next = -1;
    if (isDigit(c)) {
      // The first entry of a range is for digits. After a size it leads to 1, so a family cannot
      // begin with a digit.
      next = transtb[m_first].next;
      ++m_cursor;
    } else {
      for (int i = m_first + 1; i < m_first + m_count; ++i) {
        const Transition& t = transtb[i];
        if (!t.text) {
          next = t.next;
          break;
        }
        // The space inside each keyword keeps "bold " from matching the start of "bolder ".
        if (strncmp(m_cursor, t.text, t.length) == 0) {
          next = t.next;
          m_cursor += t.length;
          break;
        }
      }
      if (next < 0) {
        JM_LOG_ERROR("getToken Error1");
        return kEnd;
      }
    }
    bool stay = next == m_state && next > 19;
    m_state = next;
    if (!stay) loadRange();
    if (m_state >= 2 && m_state <= 19) {
      *length = static_cast<int>(m_cursor - begin);
      return m_state;
    }
    if (*m_cursor == '\0') return kEnd;
  }
  return kEnd;
}

} // namespace zelo
