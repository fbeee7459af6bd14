#pragma once
// Whether the tests (and the program beside them) are built with
// AddressSanitizer: its allocator keeps freed blocks in a quarantine, so
// every large copy faults in fresh pages and takes many times longer.
namespace zelo::test {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

} // namespace zelo::test
