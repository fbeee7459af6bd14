/*
 * Registers an environment step that deletes the old canvas first, since getInstance would
 * otherwise reuse it.
 */
#include "JMTextCanvasInstall.h"

#include "JMScriptEnvironment.h"
#include "JSTextMemoryCanvas.h"

namespace zelo {

void installTextCanvas() {
  provideEnvStep(JMEnvStep::TextCanvas, [] {
    JSTextMemoryCanvas::deleteLeftOver();
    JSTextMemoryCanvas::defineJSObjects();
  });
}

} // namespace zelo
