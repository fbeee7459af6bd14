#pragma once
// A 4x4 matrix of floats in column-major order read from a script value: a
// Float32Array or ArrayBuffer of at least 64 bytes, or an array of 16
// numbers. Reading an array's elements runs their getters and valueOf, so
// the flat adapters read it before they resolve any handle.
// Thread: script.
#include <JavaScriptCore/JavaScript.h>

namespace zelo::flat {

struct ScriptMatrix {
  float m[16] = {};
  bool valid = false;
};

// Not valid (logged) for any other value.
ScriptMatrix readScriptMatrix(JSValueRef value);

} // namespace zelo::flat
