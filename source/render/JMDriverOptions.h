#pragma once
// Driver settings the engine's GL context needs, asked for before the
// context is made. Mesa reads its driver options from the environment when
// it opens a display; one already set from outside is left as it is.
//
// Thread: main, before any GL context exists.
namespace zelo {

// Shader variables declared without a value start at zero, as browsers
// make them, instead of holding whatever the register held.
void requestDriverOptions();

} // namespace zelo
