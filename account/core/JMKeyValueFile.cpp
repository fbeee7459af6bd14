/*
 * Keeps one JSON object in a file and rereads it for each get and set. A change goes to a
 * temporary file that then replaces the store, so a failed write leaves the old content in place.
 */
#include "JMKeyValueFile.h"

#include "JMFileUtil.h"
#include "JMLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace zelo {

JMKeyValueFile::JMKeyValueFile(std::string path) : m_path(std::move(path)) {}

// Text that is not a JSON object counts as an empty store.
JMJson JMKeyValueFile::readAll() const {
  JMJson all = JMJson::parse(readFileToString(m_path.c_str()), nullptr, false);
  return all.is_object() ? all : JMJson::object();
}

JMJson JMKeyValueFile::get(const std::string& key) const {
  JMJson all = readAll();
  auto found = all.find(key);
  return found == all.end() ? JMJson() : *found;
}

bool JMKeyValueFile::set(const std::string& key, const JMJson& value) {
  JMJson all = readAll();
  if (value.is_null()) {
    all.erase(key);
  } else {
    all[key] = value;
  }
  // A failure here needs no check of its own, as the open below then fails.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
  std::string temporary = m_path + ".tmp";
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    JM_LOG_ERROR("JMKeyValueFile: cannot write a store file");
    return false;
  }
  // The mode given to open applies just to a newly created file; a leftover temporary file would
  // keep its old one.
  fchmod(fd, 0600);
  std::string text = all.dump();
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // Data must be on disk before the rename makes it the store; a short write counts as failure.
  written = fsync(fd) == 0 && written;
  close(fd);
  if (!written || std::rename(temporary.c_str(), m_path.c_str()) != 0) {
    unlink(temporary.c_str());
    JM_LOG_ERROR("JMKeyValueFile: cannot write a store file");
    return false;
  }
  return true;
}

} // namespace zelo
