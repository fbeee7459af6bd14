#pragma once

namespace zelo {

// Thread: main, before the engine starts. Every script context set up after
// it gets "_textBitmap" and a new "_morixTextCanvas".
void installTextCanvas();

} // namespace zelo
