/*
 * Holds one process-wide loader and passes URL requests to it.
 */
#include "JMUrlBytes.h"

namespace zelo {

namespace {
UrlBytesLoader& loader() {
  // Built on first use, so initialisation order between files does not matter.
  static UrlBytesLoader provided;
  return provided;
}
} // namespace

void provideUrlBytesLoader(UrlBytesLoader provided) { loader() = std::move(provided); }

bool loadUrlBytes(const std::string& url, UrlBytesReady ready, UrlBytesFailed failed) {
  if (!loader()) return false;
  loader()(url, std::move(ready), std::move(failed));
  return true;
}

} // namespace zelo
