#pragma once
// Percent-encoding of URL parts and the extension of a URL. Thread: any.
#include <string>

namespace zelo {

// Byte by byte: letters, digits and % & - . : = _ ~ | stay, a space becomes
// '+', anything else "%XX" (upper case). An encoded text passes unchanged.
std::string urlEncode(const char* text);
std::string urlEncode(const std::string& text);

// '0'-'9' -> 0-9, 'A'-'Z' -> 10-35, 'a'-'z' -> 10-35; anything else logs
// an error and gives 0.
int _FromHex(int c);

// '+' -> space, "%XY" -> one byte; a '%' without two bytes after it is
// logged and dropped.
std::string urlDecode(const char* text);
std::string urlDecode(const std::string& text);

// From the last '.' (not the first byte) to the '?' after it, lower-cased,
// with the dot: "a/B.PNG?v=1" -> ".png". Empty when there is no such dot or
// the part is longer than 63 bytes.
std::string getUrlExtension(const char* url);
std::string getUrlExtension(const std::string& url);

} // namespace zelo
