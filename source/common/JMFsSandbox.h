#pragma once
// Where script-facing file operations may reach. Reading: below the cache
// root (the storage path "/localstorage/" and the application cache
// "/appCache" are inside it), the resource root (the bundle) and, for a game
// started from a local directory, that directory. Writing: below the cache
// root only. Paths are normalised and the links of their parent folders
// resolved before the check, so neither ".." nor a linked folder leads
// outside. Every file operation a script can start (files and file readers,
// the DOM parser's source, font files, images saved by script, the file
// globals and big-file downloads) asks here first.
// Thread: any (reads the roots from the engine environment).
#include <filesystem>
#include <optional>

namespace zelo {

class JMFsSandbox {
public:
  enum class Access { Read, Write };
  enum class LastLink { Follow, Keep };

  // The checked absolute path, or nothing when it is empty or outside.
  // With Keep a link in the last element is checked as the link itself.
  static std::optional<std::filesystem::path> resolve(const char* path, Access access,
                                                      LastLink last = LastLink::Follow);
  // resolve(), with one warning naming who asked when the path is refused.
  static std::optional<std::filesystem::path> check(const char* who, const char* path, Access access,
                                                    LastLink last = LastLink::Follow);
  // True when path is a root itself (never removed as a whole).
  static bool isRoot(const std::filesystem::path& path);
};

} // namespace zelo
