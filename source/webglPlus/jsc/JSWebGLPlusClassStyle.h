#pragma once
// How the classes of "webglPlus" show themselves to script: their own type
// id name, and misuse answered quietly (games call these in hot loops and
// test a result rather than catch).
#include "JSCClassStyle.h"

namespace zelo {

inline constexpr JSCClassStyle kWebGLPlusClassStyle{"jsc__cppclstypeid", true};

} // namespace zelo
