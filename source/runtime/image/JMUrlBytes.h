#pragma once
// The bytes of a URL for script classes above the loading layer (images):
// the loading layer provides the loader, which goes through the page's file
// resources (local files, the bundle, the app cache, downloads).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace zelo {

using UrlBytesReady = std::function<void(std::shared_ptr<const unsigned char[]> bytes, size_t length)>;
using UrlBytesFailed = std::function<void(int code)>;
using UrlBytesLoader =
    std::function<void(const std::string& url, UrlBytesReady ready, UrlBytesFailed failed)>;

// Thread: main, before the engine starts.
void provideUrlBytesLoader(UrlBytesLoader loader);
// Thread: script. Exactly one of ready or failed runs later on the script
// thread (or during the call when the bytes are at hand). False, with
// neither called, when no loader was provided.
bool loadUrlBytes(const std::string& url, UrlBytesReady ready, UrlBytesFailed failed);

} // namespace zelo
