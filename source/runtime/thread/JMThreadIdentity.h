#pragma once
// What a thread of the engine knows about itself: the data thread it runs
// (every data thread sets this on entry, workers and download threads
// alike) and its system name.
#include <string>

namespace zelo {

// Thread: any. The data thread running the calling thread, or null; the
// caller knows its element type.
void* currentDataThread();
// Thread: a data thread, on entry.
void setCurrentDataThread(void* dataThread);

// Thread: the thread being named, as it starts. Names longer than the
// system's 15 bytes are cut; the thread counts among the live ones until it
// ends (JMLiveThreads).
void nameCurrentThread(const std::string& name);

} // namespace zelo
