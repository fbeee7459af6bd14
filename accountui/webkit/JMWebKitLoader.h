#pragma once
// WebKitGTK is loaded when the program first uses it, not at its start: the
// library and the libraries only it needs are a third of what the program
// would otherwise load and relocate before its first frame, and most games
// never open a page. The WebKitGTK functions this tree calls are defined
// here with their own names and signatures; each loads the library on its
// first call and forwards to the library's own function.

namespace zelo {

// Thread: any. Whether WebKitGTK has been loaded into this process.
bool webKitLoaded();

} // namespace zelo
