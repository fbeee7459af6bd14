/*
 * Gives a GtkLabel a font, colour, alignment and line count. Font, colour and line count are kept
 * in a record on the widget, so another UILabel made around the same widget sees the same values.
 * Changing the font or colour rebuilds the label's Pango attributes, while text and alignment go
 * straight to GTK. Measuring uses a separate layout with the recorded font, so it does not depend
 * on the label having been drawn.
 */
#include "UILabel.h"

#include "BXViewProps.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

namespace {
constexpr const char* kLabelKey = "bx-label";

struct LabelProps {
  UIFont font = UIFont::systemFontOfSize(17);
  UIColor colour = UIColor::blackColor();
  int lines = 1;
};

LabelProps& labelProps(GtkWidget* widget) { return bxWidgetRecord<LabelProps>(widget, kLabelKey); }

// Pango colour channels run from 0 to 65535; the fraction is cut, so 0.5 becomes 32767.
guint16 channel(float value) { return static_cast<guint16>(std::clamp(value, 0.0f, 1.0f) * 65535); }
} // namespace

UILabel UILabel::create(CGRect frame, const std::string& text) {
  UILabel label(gtk_label_new(text.c_str()));
  gtk_label_set_xalign(GTK_LABEL(label.widget()), 0);
  gtk_label_set_yalign(GTK_LABEL(label.widget()), 0.5);
  label.setNumberOfLines(1);
  // Applies the record's defaults, 17 point black, so that a label whose font is never set still
  // shows what font() reports.
  label.applyAttributes();
  label.setFrame(frame);
  gtk_widget_show(label.widget());
  return label;
}

std::string UILabel::text() const {
  if (!widget() || !GTK_IS_LABEL(widget())) return {};
  return gtk_label_get_text(GTK_LABEL(widget()));
}

void UILabel::setText(const std::string& text) {
  if (widget() && GTK_IS_LABEL(widget())) gtk_label_set_text(GTK_LABEL(widget()), text.c_str());
}

void UILabel::setFont(const UIFont& font) {
  if (!widget()) return;
  labelProps(widget()).font = font;
  applyAttributes();
}

UIFont UILabel::font() const { return widget() ? labelProps(widget()).font : UIFont{}; }

void UILabel::setTextColor(const UIColor& colour) {
  if (!widget()) return;
  labelProps(widget()).colour = colour;
  applyAttributes();
}

UIColor UILabel::textColor() const { return widget() ? labelProps(widget()).colour : UIColor{}; }

void UILabel::setTextAlignment(NSTextAlignment alignment) {
  if (!widget() || !GTK_IS_LABEL(widget())) return;
  float x = alignment == NSTextAlignment::Left ? 0.0f : alignment == NSTextAlignment::Center ? 0.5f : 1.0f;
  // xalign places the text block within the label, while justify lines up the rows of a wrapped
  // text with each other. Both are needed for several lines to align.
  gtk_label_set_xalign(GTK_LABEL(widget()), x);
  gtk_label_set_justify(GTK_LABEL(widget()), alignment == NSTextAlignment::Left     ? GTK_JUSTIFY_LEFT
                                             : alignment == NSTextAlignment::Center ? GTK_JUSTIFY_CENTER
                                                                                    : GTK_JUSTIFY_RIGHT);
}

// A label with a frame narrower than its text must not grow, so one line
// ellipsizes and several lines wrap; both let the label's minimum width go
// below the text's.
void UILabel::setNumberOfLines(int lines) {
  if (!widget() || !GTK_IS_LABEL(widget())) return;
  // The count is recorded because intrinsicContentSize decides from it whether to wrap.
  labelProps(widget()).lines = lines;
  GtkLabel* label = GTK_LABEL(widget());
  gtk_label_set_line_wrap(label, lines != 1);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  gtk_label_set_ellipsize(label, lines == 1 ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
  gtk_label_set_lines(label, lines > 1 ? lines : -1);
}

void UILabel::applyAttributes() {
  if (!widget() || !GTK_IS_LABEL(widget())) return;
  const LabelProps& props = labelProps(widget());
  // Setting attributes replaces the whole list, so font and colour are both put in again even when
  // just one changed.
  PangoAttrList* list = pango_attr_list_new();
  PangoFontDescription* font = props.font.pango();
  pango_attr_list_insert(list, pango_attr_font_desc_new(font));
  pango_font_description_free(font);
  pango_attr_list_insert(list, pango_attr_foreground_new(channel(props.colour.red), channel(props.colour.green),
                                                         channel(props.colour.blue)));
  // Pango's renderer takes alpha 0 as not set, which would draw a clear colour opaque. The lowest
  // value used is therefore 1 of 65535, which cannot be seen.
  pango_attr_list_insert(list, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(props.colour.alpha))));
  gtk_label_set_attributes(GTK_LABEL(widget()), list);
  // The label holds its own reference to the list, so this one can go.
  pango_attr_list_unref(list);
}

CGSize UILabel::intrinsicContentSize() const {
  if (!widget() || !GTK_IS_LABEL(widget())) return {};
  const LabelProps& props = labelProps(widget());
  PangoLayout* layout = gtk_widget_create_pango_layout(widget(), text().c_str());
  PangoFontDescription* font = props.font.pango();
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // A label that is not single-line wraps at its present width, so the width must be set before
  // the height means anything. At width 0 the text is measured unwrapped. A single-line label
  // reports its full text width, even when its frame is narrower and the tail is cut.
  if (props.lines != 1 && width() > 0) {
    pango_layout_set_width(layout, static_cast<int>(width() * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return {static_cast<double>(w), static_cast<double>(h)};
}

// For a wrapping label the result becomes the new width, and the next measurement wraps at that
// width.
void UILabel::sizeToFit() { setSize(intrinsicContentSize()); }

} // namespace zelo
