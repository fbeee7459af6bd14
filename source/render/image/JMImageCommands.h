#pragma once
// How a script object hands its engine image to the render side and takes
// it back: at once in thread mode 1; in thread mode 2 as engine commands
// (64 set image, after the GL commands the script wrote so far; 65 delete
// image, through the secondary buffer).
//
// Thread: script.
#include <cstdint>

namespace zelo {

class JMImage;

// False when there is no render object or script runtime to hand it to;
// the caller then still owns the image.
bool sendSetImage(int32_t id, JMImage* image);
// Nothing when generation is not the current script context's (the ids
// restarted since).
void sendDeleteImage(int32_t id, uint64_t generation);
// The current script context's generation, 0 without a runtime.
uint64_t currentScriptGeneration();

} // namespace zelo
