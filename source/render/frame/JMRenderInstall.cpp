#include "JMArrayBufferManager.h"
#include "JMMorixRender.h"
#include "JMScriptEnvironment.h"
#include "JMSystemConfig.h"
#include "JMWebGLPlus.h"
#include "JSShaderActiveInfo.h"
#include "JSShaderPrecisionFormat.h"
#include "JSWebGLPlusBuffers.h"
#include "JSZeloGL.h"

namespace zelo {

void installMorixRender() {
  setRenderFactory([] {
    // A fresh module per engine, in the engine's thread mode.
    JMWebGLPlus::deleteInstance();
    JMWebGLPlus* plus = JMWebGLPlus::getInstance();
    plus->init(JMSystemConfig::getInstance().threadMode);
    return std::make_shared<JMMorixRender>(*plus);
  });
  provideEnvStep(JMEnvStep::ZeloGL, [] {
    JSZeloGL::deleteLeftOver();
    JSZeloGL::defineJSObject(JSZeloGL::getInstance());
  });
  provideEnvStep(JMEnvStep::ShaderInfo, [] {
    JSShaderActiveInfo::defineJSClass();
    JSShaderPrecisionFormat::defineJSClass();
  });
  provideEnvStep(JMEnvStep::WebGLPlus, [] {
    // A new script starts with no shared buffers of the previous one.
    if (JMWebGLPlus* plus = JMWebGLPlus::instanceIfAny()) {
      if (plus->scriptManager()) plus->scriptManager()->clear();
      if (plus->syncedManager()) plus->syncedManager()->clear();
    }
    JSWebGLPlusBuffers::defineJSObject();
  });
}

} // namespace zelo
