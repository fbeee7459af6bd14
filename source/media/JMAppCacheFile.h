#pragma once
// Where a media file fetched by URL is kept on disk for the player:
// "<crc32 of the URL in hex>_<file name of the URL without its query>" in
// the app's cache folder, or in fallbackFolder of the engine's cache when
// no app cache is in use.
//
// Thread: script.
#include <string>

namespace zelo {

std::string appCacheFileFor(const std::string& url, const char* fallbackFolder);

} // namespace zelo
