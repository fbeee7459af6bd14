#include "JMArrayBufferManager.h"
#include "JMImageManager.h"
#include "JSArrayBufferOps.h"
#include "JSCClassResetList.h"
#include "JSRuntime.h"
#include "JSTlsData.h"
#include "JMMorixRender.h"
#include "JMScriptEnvironment.h"
#include "JMSystemConfig.h"
#include "JMWebGLPlus.h"
#include "JSImage.h"
#include "JSShaderActiveInfo.h"
#include "JSShaderPrecisionFormat.h"
#include "JSTlsData.h"
#include "JSWebGLPlus.h"
#include "JSZeloGL.h"

namespace zelo {

namespace {

// Thread: script. The render-side copies go at the next hand-over.
void clearScriptSideBuffers() {
  JMWebGLPlus* plus = JMWebGLPlus::instanceIfAny();
  if (!plus) return;
  if (plus->scriptManager()) plus->scriptManager()->clear();
  if (plus->syncedManager()) plus->syncedManager()->clear();
}

} // namespace

void installMorixRender() {
  setRenderFactory([] {
    // A fresh module per engine, in the engine's thread mode.
    JMWebGLPlus::deleteInstance();
    JMWebGLPlus* plus = JMWebGLPlus::getInstance();
    plus->init(JMSystemConfig::getInstance().threadMode);
    return std::make_shared<JMMorixRender>(*plus);
  });
  provideEnvStep(JMEnvStep::Image, [] {
    // Image ids restart with every script.
    if (auto* render = dynamic_cast<JMMorixRender*>(currentRender().get()))
      render->imageManager().resetImageIDs();
    JSImage::defineJSClass();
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
    clearScriptSideBuffers();
    JSWebGLPlus::defineJSClasses();
    // At script-thread exit, while the context still lives: buffers that
    // borrow its ArrayBuffers let go of them before the context goes.
    getJSClassResetList().push_back(&clearScriptSideBuffers);
  });
  // "morix".updateArrayBufferRef is the same update as the module's own.
  JSRuntime::provideArrayBufferRefUpdate([](int32_t id, bool flag, JSValueRef typedArray) {
    return JSArrayBufferOps::updateArrayBufferRef(currentJSContext(), id, flag, typedArray);
  });
}

} // namespace zelo
