#pragma once
// A file of the player's saved state (purchases, the notification
// schedule, the cache's file table): every store reads and writes it this
// one way.
// - A read that fails for any reason but the file's absence (a directory
//   or a symlink loop in its place, no permission, an I/O error) keeps the
//   file aside, as keepAside() does for content its owner finds damaged. A
//   file that cannot be moved aside stays in place and is never written
//   over: a write is refused while the file in place cannot be read.
// - A write goes through a synced temporary file renamed over the old one,
//   so a failed or cut write leaves the earlier copy whole; a failed write
//   answers false and error() says why.
// - Temporary files a stopped process left beside the file are removed
//   when it is read or written.
// - A file that must not be lost may keep room beside it ("<path>.room",
//   or a room file of its own): a block of disk given up to make the write
//   a full disk refuses, and taken again once there is space.
// - A lock file (openInPlace) is kept the same way: what stands in its place
//   and cannot be opened as a file is kept aside and a fresh one made, so
//   nothing left in the folder keeps the data it guards from being saved.
// Thread: any (one object per thread).
#include <cstddef>
#include <functional>
#include <string>

namespace zelo {

class JMKeptFile {
public:
  enum class Read {
    Missing,    // absent, or kept aside: start from nothing
    Whole,      // bytes hold the file
    Unreadable  // cannot be read nor moved: stays, and is not written over
  };

  // what names the file in log lines ("The purchase file").
  JMKeptFile(std::string path, std::string what, size_t room = 0, std::string roomPath = {});

  Read read(std::string& bytes);
  // For a file read whole whose content is damaged. False when it could
  // not be moved and stays in place.
  bool keepAside();
  // cut, when given, may stop a long write between its pieces (the file
  // in place then stays as it was).
  bool write(const std::string& bytes, const std::function<bool()>& cut = {});
  // Opens the file to read and write (a lock file, a room file), made when
  // missing. -1 when none can be opened (a read-only folder); error() says
  // why.
  int openInPlace();
  // Makes the room beside the file hold at least its size: false when the
  // disk cannot give it.
  bool keepRoom();
  // Why the last failed read or write failed.
  const std::string& error() const { return m_error; }
  const std::string& path() const { return m_path; }
  // True when the last failed write failed for want of disk space.
  bool diskFull() const { return m_diskFull; }

private:
  bool writeOnce(const std::string& bytes, const std::function<bool()>& cut);
  bool readableOrAbsent();
  void removeStaleTemporaries() const;

  std::string m_path;
  std::string m_what;
  size_t m_room;
  std::string m_roomPath;
  std::string m_error;
  bool m_diskFull = false;
};

} // namespace zelo
