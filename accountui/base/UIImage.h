#pragma once
// An image of the screens: a shared, immutable GdkPixbuf. Images of the SDK
// resource folder are loaded once and kept (the named-image cache).
//
// Thread: main.
#include "UIColor.h"
#include "UIGeometry.h"

#include <string>
#include <vector>

typedef struct _GdkPixbuf GdkPixbuf;

namespace zelo {

class UIImage {
public:
  UIImage() = default;
  // Takes over one reference of pixbuf (may be null).
  explicit UIImage(GdkPixbuf* pixbuf) : m_pixbuf(pixbuf) {}
  UIImage(const UIImage& other);
  UIImage& operator=(const UIImage& other);
  ~UIImage();

  GdkPixbuf* pixbuf() const { return m_pixbuf; }
  explicit operator bool() const { return m_pixbuf != nullptr; }
  CGSize size() const;

  // "<name>.png" in the SDK resource folder, else in the application
  // bundle under the plain name; empty when neither exists.
  static UIImage sdkImageNamed(const std::string& name);
  // "<name>" or "<name>.png" in the application bundle only.
  static UIImage imageNamed(const std::string& name);
  static UIImage imageWithContentsOfFile(const std::string& path);
  // 1 x 1 at scale 1, filled with the colour; views stretch it.
  static UIImage imageWithColor(const UIColor& colour);
  // Type 0 top to bottom, 1 left to right, 2 top left to bottom right,
  // 3 top right to bottom left, others as 0; opaque, the colours evenly
  // spaced and extended past both ends.
  static UIImage gradientColorImageFromColors(const std::vector<UIColor>& colours, int type, CGSize size);
  // Drops the named-image cache (tests that change the bundle).
  static void clearCache();

private:
  GdkPixbuf* m_pixbuf = nullptr;
};

} // namespace zelo
