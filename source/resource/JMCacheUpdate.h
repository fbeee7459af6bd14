#pragma once
// A new version of an app, staged beside the current one: its file table and
// the files it changes are written below "<app>/update/" and become current
// only when every staged file was checked and the update is applied. A cut
// or failed update therefore leaves the previous table and files whole.
//
//   <app>/update/files/<2 hex>/<6 hex>   staged cache files
//   <app>/update/filetable.txt           written last: the update is complete
//
// Thread: script.
#include "JMCacheFileStore.h"
#include "JMFileTable.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelo {

class JMCacheUpdate {
public:
  // appPath: the app's cache directory, without a final "/".
  explicit JMCacheUpdate(std::string appPath);

  // Clears whatever was staged and starts staging the table's version.
  bool begin(const std::string& tableText);
  // True and the new checksum when the staged table lists the id.
  bool listed(uint32_t id, uint32_t& checksum) const;
  // Checks the bytes against the staged table and stores them; why names
  // what failed.
  bool stage(uint32_t id, const void* data, size_t length, std::string& why);
  // Marks the staged version complete, ready to be applied.
  bool finish();
  // Moves a complete staged version into filesDir and writes its table to
  // tablePath; answers the table's text, empty when nothing was applied.
  std::string apply(const std::string& filesDir, const std::string& tablePath);
  void drop();

private:
  std::string dir() const { return m_appPath + "/update/"; }
  bool moveFilesInto(const std::string& filesDir);

  std::string m_appPath;
  std::string m_tableText;
  std::unique_ptr<JMFileTable> m_table;
  JMCacheFileStore m_store;
};

} // namespace zelo
