/*
 * Carries three precision numbers to scripts, which get getters and no setter. Native code fills
 * all three together with set(), and until then each reads 0. The constructor reports a fixed
 * memory hint and enters the object in the survey under a name the destructor must repeat to take
 * it out.
 */
#include "JSShaderPrecisionFormat.h"

#include "JMMemorySurvey.h"
#include "JSCClass.h"
#include "JSValueConvert.h"

namespace zelo {

namespace {
constexpr int kShaderPrecisionFormatMemoryHint = 64;
}

void JSShaderPrecisionFormat::defineJSClass() {
  auto& c = JSCClass<JSShaderPrecisionFormat>::getInstance();
  c.addProperty("rangeMin", &JSShaderPrecisionFormat::rangeMin);
  c.addProperty("rangeMax", &JSShaderPrecisionFormat::rangeMax);
  c.addProperty("precision", &JSShaderPrecisionFormat::precision);
  c.exportAsConstructor("shaderPrecisionFormat");
}

JSShaderPrecisionFormat::JSShaderPrecisionFormat() {
  reportExternalMemory(kShaderPrecisionFormatMemoryHint);
  JMMemorySurvey::GetInstance()->newClass("JSShaderPrecisionFormat", kShaderPrecisionFormatMemoryHint, this);
}

JSShaderPrecisionFormat::~JSShaderPrecisionFormat() {
  JMMemorySurvey::GetInstance()->releaseClass("JSShaderPrecisionFormat", this);
}

void JSShaderPrecisionFormat::set(int32_t rangeMin, int32_t rangeMax, int32_t precision) {
  m_rangeMin = rangeMin;
  m_rangeMax = rangeMax;
  m_precision = precision;
}

} // namespace zelo
