// morix-filetable DIR: writes DIR/filetable.txt, the file table a served
// game is kept in the cache by, one line for every file below DIR (the
// table itself left out), in the order of their paths.
#include "JMFileTable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Paths below dir as the game's URLs name them: "/", then '/' between parts.
std::vector<std::string> gameFiles(const fs::path& dir) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::string path = "/" + fs::relative(entry.path(), dir).generic_string();
    // Only the table at the top is left out, so a second run does not list its own output; a
    // filetable.txt deeper down is listed.
    if (path != "/filetable.txt") paths.push_back(path);
  }
  // Directory iteration has no set order; sorting gives the same table for the same files.
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool readBytes(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

constexpr const char* kUsage =
    "usage: morix-filetable GAME-DIR   (writes GAME-DIR/filetable.txt: one line for every file\n"
    "       below GAME-DIR: the CRC-32 of its path and its cache checksum, in hexadecimal)\n";

} // namespace

int main(int argc, char** argv) {
  std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    fputs(kUsage, stdout);
    return 0;
  }
  // A leading dash is taken for an option; a folder named that way can be given as ./-name.
  if (argc != 2 || first.rfind("-", 0) == 0) {
    fputs(kUsage, stderr);
    return 2;
  }
  fs::path dir(argv[1]);
  std::error_code error;
  // The error_code overload reports a failed lookup without throwing, which matters as this is
  // outside the try block.
  if (!fs::is_directory(dir, error)) {
    fprintf(stderr, "morix-filetable: %s is not a directory\n", argv[1]);
    return 1;
  }
  // Collected in memory first, so an error on the way returns before the old table is truncated.
  std::string table;
  try {
    for (const std::string& path : gameFiles(dir)) {
      std::string bytes;
      // The leading slash has to go: joined with an absolute path, operator/ would drop dir.
      if (!readBytes(dir / path.substr(1), bytes)) {
        fprintf(stderr, "morix-filetable: cannot read %s\n", path.c_str());
        return 1;
      }
      table += zelo::JMFileTable::lineFor(path, bytes.data(), bytes.size());
    }
  } catch (const fs::filesystem_error& failure) {
    fprintf(stderr, "morix-filetable: %s\n", failure.what());
    return 1;
  }
  std::ofstream out(dir / "filetable.txt", std::ios::binary | std::ios::trunc);
  out << table;
  // Closing flushes the buffer, so a late write error is caught by the check below.
  out.close();
  if (!out) {
    fprintf(stderr, "morix-filetable: cannot write %s\n", (dir / "filetable.txt").c_str());
    return 1;
  }
  fprintf(stderr, "morix-filetable: %zu files listed in %s\n",
          static_cast<size_t>(std::count(table.begin(), table.end(), '\n')),
          (dir / "filetable.txt").c_str());
  return 0;
}
