#pragma once
// A small persistent key-value store: one JSON object in a file of mode 0600,
// rewritten (through a temporary file and a rename) on every change, read on
// every get so that two holders of one file agree. Thread: main.
#include "JMAccountJson.h"

#include <string>

namespace zelo {

class JMKeyValueFile {
public:
  explicit JMKeyValueFile(std::string path);

  // Null when absent or unreadable.
  JMJson get(const std::string& key) const;
  // Writes at once; a null value removes the key. False when the file could
  // not be written.
  bool set(const std::string& key, const JMJson& value);

  const std::string& path() const { return m_path; }

private:
  JMJson readAll() const;

  std::string m_path;
};

} // namespace zelo
