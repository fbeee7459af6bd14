#include "FrontEndTokenCount.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_stored{0};

} // namespace

// The library's TokenStream::putToken(int, TPpToken*), as the linker
// names it; the wrapper is called in its place and calls it on.
extern "C" {
void __real__ZN7glslang10TPpContext11TokenStream8putTokenEiPNS_8TPpTokenE(void* stream, int atom, void* token);
void __wrap__ZN7glslang10TPpContext11TokenStream8putTokenEiPNS_8TPpTokenE(void* stream, int atom, void* token) {
  g_stored.fetch_add(1, std::memory_order_relaxed);
  __real__ZN7glslang10TPpContext11TokenStream8putTokenEiPNS_8TPpTokenE(stream, atom, token);
}
}

namespace zelo::test {

uint64_t FrontEndTokenCount::stored() { return g_stored.load(std::memory_order_relaxed); }

void FrontEndTokenCount::reset() { g_stored.store(0, std::memory_order_relaxed); }

} // namespace zelo::test
