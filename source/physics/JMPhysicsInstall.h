#pragma once

namespace zelo {

// Registers the physics script surface with the script environment set-up
// and frees the script's physics objects at script-thread exit.
// Thread: main, before the engine starts.
void installPhysics();

} // namespace zelo
