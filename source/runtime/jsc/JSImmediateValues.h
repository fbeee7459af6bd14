#pragma once
// Numbers and undefined as the engine passes them through its C API on a
// 64-bit machine: not pointers but the engine's own encoded values (an
// int32 under a tag, a double shifted by an offset, undefined a constant).
// Reading and making them here costs no call into the engine, and so none
// of the engine's lock taking and releasing that each C API call does. The
// encoding is the engine's, not the API's promise: it is used only after
// the values the engine itself makes for a set of probes decode and encode
// to the same bits (probe); otherwise every value goes through the C API.
// Thread: any (probe runs once, on the script thread, before any use).
#include <JavaScriptCore/JavaScript.h>

#include <cstdint>

namespace zelo {

class JSImmediateValues {
public:
  // Checks the encoding against the engine's own values, once.
  static void probe(JSContextRef ctx);
  static bool known() { return s_known; }

  // The number `value` holds when it is a number; false for anything else
  // (or while the encoding is not known).
  static bool toNumber(JSValueRef value, double& out) {
    if (!s_known) return false;
    uint64_t bits = reinterpret_cast<uintptr_t>(value);
    if ((bits & kNumberTag) == kNumberTag) {
      out = static_cast<int32_t>(static_cast<uint32_t>(bits));
      return true;
    }
    if ((bits & kNumberTag) == 0) return false;
    out = fromBits(bits - kDoubleOffset);
    return true;
  }
  // Null while the encoding is not known.
  static JSValueRef fromNumber(double value);
  static JSValueRef undefined() { return s_undefined; }

private:
  static constexpr uint64_t kNumberTag = 0xfffe000000000000ull;
  static constexpr uint64_t kDoubleOffset = 1ull << 49;

  static double fromBits(uint64_t bits);
  static JSValueRef encode(double value);

  static bool s_known;
  static JSValueRef s_undefined;
};

} // namespace zelo
