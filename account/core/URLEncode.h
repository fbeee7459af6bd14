#pragma once
// Text helpers of the account platform: digests, escaping, whole-text
// validators (ICU patterns), order numbers, timestamps and signed web-page
// queries. Thread: any; no state.
#include "JMAccountJson.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zelo {

class ShareVale;

class URLEncode {
public:
  // MD5 of the text's bytes up to the first zero byte, lower-case hex.
  static std::string md5String(const std::string& text);
  // Lower-case hex, two digits a byte; a length of 0 or less gives "".
  static std::string stringFromBytes(const unsigned char* bytes, int32_t length);
  // Percent-escaped GB 18030 bytes: only letters, digits, "-", "." and "_"
  // stay as they are. Empty when the text cannot be converted.
  static std::string URLEncodedString(const std::string& text);

  static bool isEmptyOrWhitespace(const std::string& text);
  static std::string trimmedWhitespaceString(const std::string& text);
  static std::string trimmedWhitespaceAndNewlineString(const std::string& text);

  static bool isTelephone(const std::string& text);
  static bool isEmail(const std::string& text);
  // True when the password is acceptable: 6-20 characters with a digit and
  // a Latin letter.
  static bool isWeakPswd(const std::string& text);
  static bool isURL(const std::string& text);
  static bool isSignWithUserName(const std::string& sign, const std::string& userName, const std::string& appkey,
                                 const std::string& sinceTime);
  // Only the characters "0123456789." (several dots allowed); empty is false.
  static bool isNumber(const std::string& text);

  // The current Unix time in whole seconds (rounded).
  static std::string getNowTimeTimestamp();
  // The current Unix time in milliseconds followed by (random + 1000)
  // modulo 2^32 modulo 10000, without padding.
  static std::string getOrderNumber(const std::function<uint32_t()>& random = systemRandom);
  static std::string orderNumberAt(double unixMilliseconds, uint32_t random);
  static uint32_t systemRandom();

  // "?gid=..&gameid=..&sid=..&username=..&logintime=..&sign=..&device=ios",
  // signed with the bundle's signing key; every value percent-encoded.
  static std::string getWebViewURLArgument(ShareVale& session);

  // The height the text needs at the width, with the system font of the
  // size (13 when the size is 0 or less); an empty text is measured as "无".
  static float getHeightWithText(const std::string& text, float width, float fontSize);

  // The platform's resource folder "BXSDK.bundle" inside the application
  // bundle, or the application bundle itself when there is none.
  static std::string getBundlePath(const std::string& mainBundleDir);
  // "BXSDK.bundle/<name>" when that folder exists, else the name unchanged.
  static std::string getImagePath(const std::string& name, const std::string& mainBundleDir);

  // The readable log form of a dictionary or array: one entry a line, the
  // comma after the last one dropped.
  static std::string description(const JMJson& value);
};

} // namespace zelo
