/*
 * Turns a size and weight into a Pango font description and measures text with it off screen,
 * without needing a widget. Each measurement builds its layout and description afresh and releases
 * them before returning.
 */
#include "UIFont.h"

#include <pango/pangocairo.h>

namespace zelo {

PangoFontDescription* UIFont::pango() const {
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  // An absolute size is in device units, so the screen's resolution does not scale it. Sizes of 0
  // or less become 1.
  pango_font_description_set_absolute_size(font, (size > 0 ? size : 1) * PANGO_SCALE);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(weight));
  return font;
}

UIFont::Size UIFont::measure(const std::string& text, double wrapWidth) const {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango();
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_text(layout, text.c_str(), -1);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  g_object_unref(context);
  return {static_cast<double>(w), static_cast<double>(h)};
}

} // namespace zelo
