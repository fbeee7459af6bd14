/*
 * Turns key=value text into a list of entries in one pass, run to its end inside the constructor.
 * getLine copies one line at a time from the cursor into a stack buffer; parse cuts that buffer in
 * place and stores copies of the key and value. Lookups then scan the entries from the front and
 * no longer need the cursor.
 */
#include "JMIniFile.h"

#include "JMBuffer.h"
#include "JMFileUtil.h"

#include <cstring>

namespace zelo {

namespace {

// Control bytes and space; the bytes of UTF-8 text from 0x80 up are text.
bool isBlank(char c) { return static_cast<unsigned char>(c) < 33 || c == 0x7f; }

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

void trimTrailingBlanks(char* text) {
  size_t n = strlen(text);
  while (n > 0 && isBlank(text[n - 1])) text[--n] = '\0';
}

} // namespace

std::unique_ptr<JMIniFile> JMIniFile::loadFile(const char* path) {
  JMBuffer buffer;
  if (!path || !readFileToBuffer(path, buffer, false)) return nullptr;
  return std::make_unique<JMIniFile>(std::string(buffer.chars(), buffer.length()));
}

JMIniFile::JMIniFile(std::string text) : m_text(std::move(text)) {
  // The byte-order mark Windows editors put before UTF-8 text is not part
  // of the first key.
  static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
  if (m_text.rfind(kByteOrderMark, 0) == 0) m_text.erase(0, sizeof kByteOrderMark - 1);
  m_textLength = static_cast<int32_t>(m_text.size());
  m_cursor = m_textLength > 0 ? m_text.c_str() : nullptr;
  m_remaining = m_textLength;
  char line[kLineBufferSize];
  while (getLine(line)) parse(line);
}

JMIniFile::~JMIniFile() = default;

bool JMIniFile::getLine(char* line) {
  if (m_remaining == 0 || !m_cursor) return false;
  int32_t length = 0;
  while (length < m_remaining && !isLineEnd(m_cursor[length])) ++length;
  // 1023 bytes still fit with the terminator. A longer line stops the loop in the constructor, and
  // the entries parsed before it stay.
  if (length >= kLineBufferSize) {
    m_cursor = nullptr;
    m_remaining = 0;
    return false;
  }
  memcpy(line, m_cursor, static_cast<size_t>(length));
  line[length] = '\0';
  int32_t skip = length;
  while (skip < m_remaining && isLineEnd(m_cursor[skip])) ++skip;
  m_cursor += skip;
  m_remaining -= skip;
  if (m_remaining == 0) m_cursor = nullptr;
  return true;
}

// Only the first '=' after the key splits, so "a=b=c" gives "a" the value "b=c", and "=a=b" gives
// "a" the value "b".
void JMIniFile::parse(char* line) {
  while (*line && isBlank(*line)) ++line;
  while (*line == '=') ++line;
  if (*line == '\0') return;
  char* key = line;
  char* value = strchr(line, '=');
  if (value) *value++ = '\0';
  trimTrailingBlanks(key);
  if (value) {
    trimTrailingBlanks(value);
    while (*value && isBlank(*value)) ++value;
  }
  bool hasValue = value && *value;
  m_entries.push_back(Entry{key, hasValue ? value : "", hasValue});
}

const char* JMIniFile::GetValue(const char* key) const {
  if (!key) return nullptr;
  for (const Entry& entry : m_entries) {
    // The first match decides even without a value: "a=" before "a=1" answers null. The pointer
    // belongs to the entry and ends with the reader.
    if (entry.key == key) return entry.hasValue ? entry.value.c_str() : nullptr;
  }
  return nullptr;
}

} // namespace zelo
