#pragma once
// Counts the tokens the checking front end's preprocessor stores (macro
// bodies, arguments as collected and as expanded): the test program links
// the library's store routine through a wrapper that counts each call
// (see this folder's CMakeLists.txt), so a test compares a measure with
// what the front end does, not with how long it takes.
#include <cstdint>

namespace zelo::test {

class FrontEndTokenCount {
public:
  static uint64_t stored();
  static void reset();
};

} // namespace zelo::test
