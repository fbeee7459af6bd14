#pragma once
// The program has been asked to stop (a stop signal, the window's close,
// the last of its --frames): from then on nothing new is started that the
// stop would have to wait for or cut, such as a download or a long write
// of a file the program can make again, and a script still running once it
// has had its time to end is cut. The stop's own last saves still run. Set
// once and never cleared. Thread: any.
#include <chrono>

namespace zelo {

void markProgramStopping();
bool programStopping();
// When the first mark came; the clock's epoch while none has.
std::chrono::steady_clock::time_point programStoppingSince();

} // namespace zelo
