#pragma once
// Process-wide values the host sets before any script runs and the engine
// reads from any thread. Texts are returned by copy under a lock.
#include <atomic>
#include <string>

namespace zelo {

// The bundle's resource directory followed by "/".
std::string resourceRootPath();
void setResourceRootPath(const std::string& path);
// resourceRootPath() + "/cache/": packaged copies of app caches.
std::string packagedCacheDir();
void setPackagedCacheDir(const std::string& path);
// The host's cache directory; "/appCache" and "/localstorage/" go below it.
std::string engineCacheDir();
void setEngineCacheDir(const std::string& path);
// The local directory a game was started from; empty for a served game.
std::string gameRootPath();
void setGameRootPath(const std::string& path);

// Screen size in pixels; the host swaps them when the device turns.
extern std::atomic<int> screenWidth;
extern std::atomic<int> screenHeight;
extern std::atomic<bool> screenSizeChanged;

} // namespace zelo
