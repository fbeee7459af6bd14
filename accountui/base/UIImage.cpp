/*
 * Wraps reference-counted pixbufs as images that come from files, a plain colour or a gradient.
 * Lookups by name try file paths in the bundle folders and go through a cache keyed by full path,
 * so repeated lookups share one pixbuf. Copies of an image share the pixbuf too, each holding its
 * own reference. A failed load gives an empty image, which tests false.
 */
#include "UIImage.h"

#include "BXScreenHost.h"

#include <gdk/gdk.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <map>

namespace zelo {

namespace {
std::map<std::string, UIImage>& namedCache() {
  static std::map<std::string, UIImage> cache;
  return cache;
}

UIImage cachedFile(const std::string& path) {
  auto& cache = namedCache();
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  // Only a successful load is stored, so a file that could not be read is tried again at the next
  // lookup.
  UIImage image = UIImage::imageWithContentsOfFile(path);
  if (image) cache[path] = image;
  return image;
}

UIImage firstExisting(const std::string& dir, const std::string& name) {
  // With an error code the check does not throw; a path that cannot be examined counts as missing.
  std::error_code error;
  for (const std::string& candidate : {dir + "/" + name + ".png", dir + "/" + name})
    if (std::filesystem::is_regular_file(candidate, error)) return cachedFile(candidate);
  return {};
}
} // namespace

UIImage::UIImage(const UIImage& other) : m_pixbuf(other.m_pixbuf) {
  if (m_pixbuf) g_object_ref(m_pixbuf);
}

UIImage& UIImage::operator=(const UIImage& other) {
  if (this != &other) {
    // Every non-empty image owns one reference, so assignment gains one on the new pixbuf and
    // gives up the one on the old.
    if (other.m_pixbuf) g_object_ref(other.m_pixbuf);
    if (m_pixbuf) g_object_unref(m_pixbuf);
    m_pixbuf = other.m_pixbuf;
  }
  return *this;
}

UIImage::~UIImage() {
  if (m_pixbuf) g_object_unref(m_pixbuf);
}

CGSize UIImage::size() const {
  if (!m_pixbuf) return {};
  return {static_cast<double>(gdk_pixbuf_get_width(m_pixbuf)),
          static_cast<double>(gdk_pixbuf_get_height(m_pixbuf))};
}

UIImage UIImage::sdkImageNamed(const std::string& name) {
  if (name.empty()) return {};
  const BXScreenHost& host = BXScreenHost::shared();
  // The SDK folder wins when both folders hold the name.
  if (UIImage image = firstExisting(host.sdkBundleDir(), name)) return image;
  return firstExisting(host.bundleDir(), name);
}

UIImage UIImage::imageNamed(const std::string& name) {
  if (name.empty()) return {};
  return firstExisting(BXScreenHost::shared().bundleDir(), name);
}

UIImage UIImage::imageWithContentsOfFile(const std::string& path) {
  return UIImage(gdk_pixbuf_new_from_file(path.c_str(), nullptr));
}

UIImage UIImage::imageWithColor(const UIColor& colour) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1, 1);
  // Clamping comes first so that an out-of-range component cannot spill into its neighbour's byte.
  // The fill value is red, green, blue, alpha from the top byte down: opaque red is 0xFF0000FF.
  auto byte = [](float v) { return static_cast<guint32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  gdk_pixbuf_fill(pixbuf, byte(colour.red) << 24 | byte(colour.green) << 16 | byte(colour.blue) << 8 |
                              byte(colour.alpha));
  return UIImage(pixbuf);
}

UIImage UIImage::gradientColorImageFromColors(const std::vector<UIColor>& colours, int type, CGSize size) {
  // A side below 1 would be cut to 0, so the surface is kept at least one pixel each way.
  int width = std::max(1, static_cast<int>(size.width));
  int height = std::max(1, static_cast<int>(size.height));
  double w = size.width, h = size.height;
  double x0 = 0, y0 = 0, x1 = 0, y1 = h;
  if (type == 1) x1 = w, y1 = 0;
  if (type == 2) x1 = w, y1 = h;
  if (type == 3) x0 = w, x1 = 0, y1 = h;
  // This format has no alpha, so a translucent stop is blended over the surface's initial black.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  for (size_t i = 0; i < colours.size(); ++i) {
    // Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by
    // zero, and the pad mode spreads it over the whole surface.
    double offset = colours.size() > 1 ? static_cast<double>(i) / static_cast<double>(colours.size() - 1) : 0;
    const UIColor& c = colours[i];
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha);
  }
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
  cairo_surface_destroy(surface);
  return UIImage(pixbuf);
}

void UIImage::clearCache() { namedCache().clear(); }

} // namespace zelo
