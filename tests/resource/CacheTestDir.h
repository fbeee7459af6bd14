/*
 * Gives cache tests a directory of their own on disk and the helpers to fill it, read it back and
 * make payloads. The directory exists from construction to destruction, so anything using its
 * paths has to finish first. Files are handled as raw bytes, because the tests compare headers and
 * payloads exactly.
 */
#pragma once
// A scratch directory for cache tests, removed with everything below it.
#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zelo::test {

class CacheTestDir {
public:
  CacheTestDir() {
    std::string pattern = (boost::filesystem::temp_directory_path() / "morix-cache-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
    // buffer. On failure the path is empty.
    m_path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~CacheTestDir() {
    boost::system::error_code error;
    // The error code form reports failure without throwing, which a destructor must not do.
    boost::filesystem::remove_all(m_path, error);
  }
  // A copy would delete the directory while the other object still uses it.
  CacheTestDir(const CacheTestDir&) = delete;
  CacheTestDir& operator=(const CacheTestDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

inline std::vector<unsigned char> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline void writeWholeFile(const std::string& path, const std::string& bytes) {
  boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the caller reads the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Payload bytes that differ by id and seed, for telling copies apart.
inline std::string patternBytes(uint32_t id, size_t length, unsigned seed = 0) {
  std::string bytes(length, '\0');
  // Without the 1, id 0 with seed 0 would start at zero, and the shifts below would give nothing
  // but zeros.
  uint32_t x = id * 2654435761u + seed * 40503u + 1u;
  for (auto& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

} // namespace zelo::test
