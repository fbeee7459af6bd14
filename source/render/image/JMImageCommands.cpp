/*
 * Hands images to the render side by a direct call or, in thread mode 2, as records in a command
 * buffer, and checks the script generation before a delete is written.
 */
#include "JMImageCommands.h"

#include "JMCommandBuffer.h"
#include "JMGLCommandCodes.h"
#include "JMImage.h"
#include "JMImageManager.h"
#include "JMImageTokens.h"
#include "JMMorixRender.h"
#include "JMScriptRuntime.h"
#include "JMSystemConfig.h"

namespace zelo {

uint64_t currentScriptGeneration() {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  return runtime ? runtime->generation() : 0;
}

bool sendSetImage(int32_t id, JMImage* image) {
  auto* render = dynamic_cast<JMMorixRender*>(currentRender().get());
  if (!render) return false;
  if (JMSystemConfig::getInstance().threadMode != 2) {
    render->clearIfNewScript();
    render->imageManager().setImage(id, image);
    return true;
  }
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return false;
  runtime->flushRootCommandEncoder();
  JMCommandBuffer& commands = runtime->commandBuffer();
  // The record carries a token instead of the pointer: 4 bytes of code, 4 of id and 8 of token, 16
  // in all.
  uint64_t token = JMImageTokens::instance().registerImage(image);
  image->setToken(token);
  commands.appendInt32(glcmd::setImage);
  commands.appendInt32(id);
  commands.append(&token, sizeof token);
  return true;
}

void sendDeleteImage(int32_t id, uint64_t generation) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  // An image made in generation 3 and finalized in generation 4 stops here, because its id may
  // already name a new image.
  if (!runtime || id < 0 || runtime->generation() != generation) return;
  JMCommandBuffer& secondary = runtime->secondaryBuffer();
  secondary.appendInt32(glcmd::deleteImage);
  secondary.appendInt32(id);
}

} // namespace zelo
