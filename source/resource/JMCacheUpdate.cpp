/*
 * Stages a new app version in its own directory and later moves it over the current one. The calls
 * run begin, stage for each file, finish, then apply; drop clears the staging at either end.
 * finish writes the table that marks the version complete, and apply reads that table from disk,
 * so it does not need the object that did the staging.
 */
#include "JMCacheUpdate.h"

#include "JMCacheChecksum.h"
#include "JMFileUtil.h"
#include "JMLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zelo {

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kStagedTableName = "filetable.txt";

} // namespace

JMCacheUpdate::JMCacheUpdate(std::string appPath) : m_appPath(std::move(appPath)) {}

bool JMCacheUpdate::begin(const std::string& tableText) {
  drop();
  std::error_code error;
  stdfs::create_directories(dir() + "files", error);
  if (error) {
    JM_LOG_ERROR("JMCacheUpdate::begin cannot create %sfiles: %s", dir().c_str(), error.message().c_str());
    return false;
  }
  // Opens the store only once its directory exists; until then drop() has left it closed and
  // stage() cannot write.
  m_store.setFilesDir(dir() + "files/");
  m_tableText = tableText;
  m_table = std::make_unique<JMFileTable>();
  m_table->addFromText(tableText.c_str());
  return true;
}

bool JMCacheUpdate::listed(uint32_t id, uint32_t& checksum) const {
  // Set here because find() is not reached when no version is being staged.
  checksum = 0;
  return m_table && m_table->find(id, checksum);
}

bool JMCacheUpdate::stage(uint32_t id, const void* data, size_t length, std::string& why) {
  uint32_t expected = 0;
  if (!listed(id, expected)) {
    why = "not in the new file table";
    return false;
  }
  uint32_t got = calcChecksum(data, length);
  if (got != expected) {
    char text[64];
    std::snprintf(text, sizeof text, "checksum %x, the table lists %x", got, expected);
    why = text;
    return false;
  }
  // The store can return an empty path without setting errno, when it has no directory. Clearing
  // it first keeps an older error out of the message.
  errno = 0;
  if (m_store.onFileDownloaded(id, data, length, expected, false, 0, false).empty()) {
    why = std::string("cannot be written to the cache (") + (errno ? strerror(errno) : "no app is open") + ")";
    return false;
  }
  return true;
}

bool JMCacheUpdate::finish() {
  if (!m_table) return false;
  std::string path = dir() + kStagedTableName;
  if (writeFileFromData(path.c_str(), m_tableText.data(), m_tableText.size())) return true;
  JM_LOG_ERROR("JMCacheUpdate::finish cannot write %s: %s", path.c_str(), strerror(errno));
  return false;
}

std::string JMCacheUpdate::apply(const std::string& filesDir, const std::string& tablePath) {
  std::string staged = dir() + kStagedTableName;
  std::string text = readFileToString(staged.c_str());
  // No staged table means finish() never succeeded, so nothing is moved. After a failure further
  // down, the staged table and the unmoved files stay for another call.
  if (text.empty()) return std::string();
  // The table goes last: until it is written the files moved in so far are
  // versions the current table does not list, which it never loads.
  if (!moveFilesInto(filesDir) || !JMFileTable::keptAt(tablePath).write(text)) {
    JM_LOG_ERROR("JMCacheUpdate::apply cannot move the staged version into %s", filesDir.c_str());
    return std::string();
  }
  drop();
  return text;
}

bool JMCacheUpdate::moveFilesInto(const std::string& filesDir) {
  std::error_code error;
  stdfs::path from = dir() + "files";
  // The paths are collected first, because renaming during the walk would change the directories
  // being iterated.
  std::vector<stdfs::path> staged;
  for (stdfs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error)) staged.push_back(it->path());
  if (error) return false;
  for (const stdfs::path& file : staged) {
    // Keeps the layout below the staging directory: update/files/0a/1b2c3d becomes
    // filesDir/0a/1b2c3d.
    stdfs::path target = stdfs::path(filesDir) / stdfs::relative(file, from, error);
    if (!error) stdfs::create_directories(target.parent_path(), error);
    if (!error) stdfs::rename(file, target, error);
    if (error) return false;
  }
  return true;
}

void JMCacheUpdate::drop() {
  m_store.setFilesDir(std::string());
  m_table.reset();
  m_tableText.clear();
  std::error_code error;
  stdfs::remove_all(dir(), error);
}

} // namespace zelo
