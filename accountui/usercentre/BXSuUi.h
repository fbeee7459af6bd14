#pragma once
// GTK helpers for the widgets of the user centre's layout files, found by
// their outlet names under a view: label, button and entry texts, taps,
// the selected state of toggles and a price text whose first character has
// its own font. A missing outlet is logged by name and the call does
// nothing. Thread: main.
#include "UIImage.h"
#include "UIView.h"

#include <functional>
#include <string>

namespace zelo {

class BXSuUi {
public:
  static UIView find(UIView root, const char* id);
  static void setText(UIView root, const char* id, const std::string& text);
  static std::string text(UIView root, const char* id);
  static void setMarkup(UIView root, const char* id, const std::string& markup);
  static void setTextColor(UIView root, const char* id, const std::string& hex);
  static void setVisible(UIView root, const char* id, bool visible);
  static bool isVisible(UIView root, const char* id);
  // "clicked" of a button outlet; the handler is kept by the widget.
  static void onClick(UIView root, const char* id, std::function<void()> handler);
  static void click(UIView root, const char* id);
  static void setActive(UIView root, const char* id, bool active);
  static bool isActive(UIView root, const char* id);
  static void setEnabled(UIView root, const char* id, bool enabled);
  static bool isEnabled(UIView root, const char* id);
  // An image outlet (GtkImage) shows the image scaled to the outlet's
  // requested size (the image's own size when none); an empty image clears.
  static void setImage(UIView root, const char* id, const UIImage& image);
  // A URL text: the SDK placeholder (none for an empty name) now, the web
  // picture when it arrives, unless another address was set meanwhile.
  // Otherwise the SDK image of the name, or nothing changes for no name.
  static void setImageUrl(UIView root, const char* id, const std::string& url, const std::string& placeholder);
  static bool hasImage(UIView root, const char* id);
  // "<span font='font'>first</span>rest" (a Pango description such as
  // "Medium 14"); an empty price gives an empty text.
  static std::string priceMarkup(const std::string& price, const char* firstFont);
};

} // namespace zelo
