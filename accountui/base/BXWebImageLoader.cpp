/*
 * Fetches web images, decodes them with GdkPixbuf and answers through callbacks. A cached image or
 * a refused address is answered by a post to the main queue, so done does not run inside load in
 * those cases. Otherwise the caller joins the waiting list of its URL, and only the first one on
 * the list sends a request.
 */
#include "BXWebImageLoader.h"

#include "BXScreenHost.h"
#include "JMAccountHttp.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace zelo {

namespace {
constexpr size_t kMaxImageBytes = 8u << 20;

UIImage decode(const std::string& bytes) {
  if (bytes.empty() || bytes.size() > kMaxImageBytes) return {};
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf, so this reference keeps it alive past the unref below.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return UIImage(pixbuf);
}
} // namespace

BXWebImageLoader& BXWebImageLoader::shared() {
  static BXWebImageLoader loader;
  return loader;
}

BXWebImageLoader::BXWebImageLoader() : m_http(std::make_unique<JMAccountHttp>(BXScreenHost::shared().mainQueue())) {}

BXWebImageLoader::~BXWebImageLoader() = default;

void BXWebImageLoader::load(const std::string& url, Done done) {
  auto cached = m_cache.find(url);
  if (cached != m_cache.end()) {
    UIImage image = cached->second;
    BXScreenHost::shared().mainQueue().post([done, image] { done(image); });
    return;
  }
  if (!JMAccountHttp::isAllowedAddress(url)) {
    BXScreenHost::shared().mainQueue().post([done] { done({}); });
    return;
  }
  auto& waiting = m_waiting[url];
  waiting.push_back(std::move(done));
  if (waiting.size() > 1) return;
  JMHttpRequest request;
  request.url = url;
  request.post = false;
  request.timeoutSeconds = 20;
  m_http->send(request, [this, url](JMHttpReply reply) {
    UIImage image = reply.answered && reply.status == 200 ? decode(reply.body) : UIImage();
    // Failures are not cached, so a later load of the address tries again.
    if (image) m_cache[url] = image;
    // The list is taken out before any callback runs; a callback that loads the same URL then
    // starts a new list instead of growing the one being walked.
    std::vector<Done> callers = std::move(m_waiting[url]);
    m_waiting.erase(url);
    for (Done& caller : callers) caller(image);
  });
}

} // namespace zelo
