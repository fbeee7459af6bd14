#pragma once
// A parsed URL: scheme code, user information, host, port text, path
// segments with "." and ".." folded, query, directory URL and base.
// Parsing is a pure string operation; a record is reused by each parse.
// Thread: any; one record is used by one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace zelo {

class JMUrl {
public:
  enum Scheme { kHttp = 0, kHttps = 1, kFtp = 2, kFile = 3, kUnparsed = 4, kWs = 5, kWss = 6 };
  // Error codes thrown by the scheme step and caught in parse.
  static constexpr int kErrorUnknownScheme = 11;
  static constexpr int kErrorNoSchemeSeparator = 12;
  static constexpr int kErrorTooLong = 13;
  // Longer texts are refused before any work is done on them.
  static constexpr size_t kMaxUrlLength = 8192;

  JMUrl() = default;
  explicit JMUrl(const char* url);

  // True on success; false on null or a malformed or too long text (logged,
  // except for null).
  bool parse(const char* url);
  // The absolute URL of url taken relative to this record; "/" for an
  // absolute text that cannot be parsed or any text over kMaxUrlLength.
  std::string resolve(const char* url) const;

  int schemeCode = kUnparsed;
  std::string user;
  std::string password;
  std::string host;
  std::string portText;
  std::string query;
  std::vector<std::string> pathSegments;
  std::string dirUrl;
  std::string baseUrl;
  bool hasDrive = false;

private:
  using Offsets = std::vector<uint32_t>;
  enum class DirMode { kAllSegments, kAllButLast };

  void parseText(const char* original, const char* text, size_t length);
  size_t parseScheme(const char* text, size_t length);
  void parseAuthority(const char* text, size_t length);
  static void findSeparators(const char* text, size_t length, Offsets& out);
  void collectSegments(const char* text, size_t length, const Offsets& offsets);
  void parseRelativePath(const char* text, size_t length);
  void buildDirPath(DirMode mode, std::string& out) const;
  void applySegment(const char* begin, size_t length);
  static bool tooLong(const char* url, const char* method);
};

} // namespace zelo
