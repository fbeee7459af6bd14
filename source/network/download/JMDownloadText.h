#pragma once
// Text helpers of the download layer: URL encoding before transfer, masking
// of credentials in logged URLs and proxies, and cookie-file names.
#include <string>

namespace zelo {

// Copies letters, digits, "!$&*+,-./:;=?@_~%()[]", an apostrophe before the
// first '?' and '^' or '|' after it; every other byte becomes %XX (upper
// case). '%' is copied, so an encoded URL keeps its escapes. Null gives "".
std::string encodeUri(const char* url);

// The text with any user:password before '@' in its authority replaced by
// "***", for log lines (URLs and proxy texts alike).
std::string maskCredentials(const std::string& text);

// storagePath + host + "_curlcookie.txt", the host's first ':' (when not its
// first character) turned into '.', then reduced to [A-Za-z0-9._-] so a page
// host cannot reach outside the storage folder.
std::string cookieFilePathForHost(const std::string& storagePath, const std::string& host);

} // namespace zelo
