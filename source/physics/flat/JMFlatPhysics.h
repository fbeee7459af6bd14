#pragma once

namespace zelo {

// Registers the flat physics functions on the current context's global
// object, in their fixed order. Thread: script.
void registerFlatPhysics();

} // namespace zelo
