/*
 * Holds one precision answer as three integers that stay zero until set() stores them together.
 * Native code constructs the object, calls set() and wraps it, and the script then reads the
 * getters.
 */
#pragma once
// "shaderPrecisionFormat": the read-only answer of getShaderPrecisionFormat.
// Thread: script.
#include <cstdint>

#include "JSObjNode.h"
#include "JsObjBase.h"

namespace zelo {

class JSShaderPrecisionFormat : public JsObjBase, public JSObjNode {
public:
  static void defineJSClass();

  JSShaderPrecisionFormat();
  ~JSShaderPrecisionFormat() override;
  void set(int32_t rangeMin, int32_t rangeMax, int32_t precision);

  int32_t rangeMin() { return m_rangeMin; }
  int32_t rangeMax() { return m_rangeMax; }
  int32_t precision() { return m_precision; }

private:
  int32_t m_rangeMin = 0;
  int32_t m_rangeMax = 0;
  int32_t m_precision = 0;
};

} // namespace zelo
