#pragma once
// The program has been asked to stop (a stop signal, the window's close,
// the last of its --frames): from then on nothing new is started that the
// stop would have to wait for or cut, such as a download or a long write
// of a file the program can make again. The stop's own last saves still
// run. Set once and never cleared. Thread: any.

namespace zelo {

void markProgramStopping();
bool programStopping();

} // namespace zelo
