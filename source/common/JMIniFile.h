#pragma once
// Reader of key=value text files such as the host's "config.ini".
//
// The text is UTF-8. Lines end at CR or LF (a run of line ends counts as
// one). Blank bytes (control bytes and space) around keys and values are
// dropped. There are no comments or sections: "#gameID=1" has the key
// "#gameID" and "[main]" is a key without value. Duplicates are all kept and
// the first wins. A line of 1024 bytes or more ends the reading.
// Thread: any; a reader is not shared.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace zelo {

class JMIniFile {
public:
  static constexpr int kLineBufferSize = 1024;

  // Null for a null path, a file that cannot be opened or a short read.
  static std::unique_ptr<JMIniFile> loadFile(const char* path);
  // Parses text as a file's content.
  explicit JMIniFile(std::string text);
  ~JMIniFile();
  JMIniFile(const JMIniFile&) = delete;
  JMIniFile& operator=(const JMIniFile&) = delete;

  // The value of the first entry with exactly this key; null when there is
  // none, it has no value, or key is null.
  const char* GetValue(const char* key) const;
  size_t entryCount() const { return m_entries.size(); }

private:
  struct Entry {
    std::string key;
    std::string value;
    bool hasValue;
  };

  bool getLine(char* line);
  void parse(char* line);

  std::string m_text;
  int32_t m_textLength = 0;
  const char* m_cursor = nullptr;
  int32_t m_remaining = 0;
  std::deque<Entry> m_entries;
};

} // namespace zelo
