#include "JMMediaLayer.h"

#include "JMAudioManager.h"
#include "JMMp3Bridge.h"
#include "JMScriptEnvironment.h"
#include "JSAudio.h"
#include "JSVideo.h"
#include "JMScriptRuntime.h"

namespace zelo {

void installMediaLayer() {
  JMScriptRuntime::MediaLayer layer;
  layer.start = [] {
    JMAudioManager::getInstance();
    connectMusicEnd();
  };
  layer.stop = [] { JMAudioManager::shutdown(); };
  layer.frame = [](int frameCount) {
    // Finished sounds are found by polling, spread over the frames.
    if (frameCount % 3 == 0) JMAudioManager::getInstance()->updateWav();
    if (frameCount % 3 == 1) JMAudioManager::getInstance()->releaseIdleWaves();
  };
  // Ends are found by that polling: no frame may rest while a sound plays.
  layer.busy = [] { return JMAudioManager::getInstance()->soundPlaying(); };
  layer.threadExit = [] {
    JMAudioManager* manager = JMAudioManager::getInstance();
    manager->stopAllAndClear();
    manager->stopMp3();
    manager->pauseMp3();
  };
  layer.interruption = [](bool began) { JMAudioManager::getInstance()->suspendOutput(began); };
  layer.interruptionEnded = [] { JMAudioManager::getInstance()->resumeAfterInterruption(); };
  JMScriptRuntime::provideMediaLayer(std::move(layer));
  provideEnvStep(JMEnvStep::Audio, [] { JSAudio::defineJSClass(); });
  provideEnvStep(JMEnvStep::Video, [] { JSVideo::defineJSClass(); });
}

} // namespace zelo
