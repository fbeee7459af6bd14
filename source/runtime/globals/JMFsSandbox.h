#pragma once
// Where script file functions may reach: below the cache root (the storage
// path "/localstorage/" and the application cache "/appCache" are inside it)
// for reading and writing, and below the resource root for reading. Paths
// are normalised and the links of their parent folders resolved before the
// check, so neither ".." nor a linked folder leads outside.
// Thread: script (reads the roots from the engine environment).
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
  // True when path is a root itself (never removed as a whole).
  static bool isRoot(const std::filesystem::path& path);
};

} // namespace zelo
