#pragma once
// Writes a file below a directory, making the directories on the way.
#include <filesystem>
#include <fstream>
#include <string>

namespace zelo::test {

inline std::string writeTree(const std::string& root, const std::string& name,
                             const std::string& bytes) {
  std::filesystem::path path = std::filesystem::path(root) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

} // namespace zelo::test
