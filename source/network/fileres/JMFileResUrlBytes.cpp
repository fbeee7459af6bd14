/*
 * Serves URL bytes from the current page's resource manager, sharing a resource already loaded for
 * the same URL, and answers through exactly one of ready or failed per settled load.
 */
#include "JMFileResUrlBytes.h"

#include <cstring>

#include "JMFileRes.h"
#include "JMFileResManager.h"
#include "JMLoadingLayer.h"
#include "JMUrlBytes.h"

namespace zelo {

void provideFileResUrlBytes() {
  provideUrlBytesLoader([](const std::string& url, UrlBytesReady ready, UrlBytesFailed failed) {
    JMFileResManager* manager = currentFileResManager();
    if (!manager) {
      failed(1);
      return;
    }
    // Zero time-outs leave the resource's own in place.
    JMFileRes* res = manager->getRes(url.c_str(), 0, 0);
    // A resource keeps its listeners; only the first outcome of this load counts.
    auto settled = std::make_shared<bool>(false);
    res->addOnReady([ready, failed, settled](JMResStateDispatcher* dispatcher) {
      if (*settled) return;
      *settled = true;
      auto* loaded = static_cast<JMFileRes*>(dispatcher);
      // An empty file counts as a failure here, with the same code as a missing manager.
      if (!loaded->data() || loaded->length() <= 0) {
        failed(1);
        return;
      }
      // The receiver gets its own copy, which stays valid after the resource is destroyed.
      std::shared_ptr<unsigned char[]> copy(new unsigned char[loaded->length()]);
      memcpy(copy.get(), loaded->data(), loaded->length());
      ready(std::move(copy), static_cast<size_t>(loaded->length()));
    });
    res->addOnError([failed, settled](JMResStateDispatcher*, int code) {
      if (*settled) return;
      *settled = true;
      failed(code);
    });
  });
}

} // namespace zelo
