#include "JMMediaLayer.h"

#include "JMAudioManager.h"
#include "JMScriptRuntime.h"

namespace zelo {

void installMediaLayer() {
  JMScriptRuntime::MediaLayer layer;
  layer.start = [] { JMAudioManager::getInstance(); };
  layer.frame = [](int frameCount) {
    // Finished sounds are found by polling, spread over the frames.
    if (frameCount % 3 == 0) JMAudioManager::getInstance()->updateWav();
    if (frameCount % 3 == 1) JMAudioManager::getInstance()->releaseIdleWaves();
  };
  layer.threadExit = [] { JMAudioManager::getInstance()->stopAllAndClear(); };
  JMScriptRuntime::provideMediaLayer(std::move(layer));
}

} // namespace zelo
