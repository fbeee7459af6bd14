/*
 * Turns a GtkButton into a button that draws itself from a ButtonProps record kept on the widget,
 * so handles to the same widget share titles, colours, images and insets. buttonProps makes the
 * record on first use and has adopt hook up drawing and clicks. Setters store a value, by control
 * state where it depends on one, and queue a redraw; drawButton then asks for the current values
 * and for the places imageRect and titleRect work out. Without a widget, setters do nothing and
 * getters answer defaults.
 */
#include "UIButton.h"

#include "BXScreenHost.h"
#include "BXViewProps.h"

#include <gtk/gtk.h>

#include <map>

namespace zelo {

namespace {
constexpr const char* kButtonKey = "bx-button";

// The maps are keyed by the UIControlState as an int. A state without an entry is not an error:
// forState falls back for it.
struct ButtonProps {
  std::map<int, std::string> titles;
  std::map<int, UIColor> titleColours;
  std::map<int, UIImage> images;
  std::map<int, UIImage> backgrounds;
  UIFont font = UIFont::systemFontOfSize(15);
  bool selected = false;
  UIEdgeInsets titleInsets;
  UIEdgeInsets imageInsets;
  std::function<void()> onTap;
};

void adopt(GtkWidget* widget, ButtonProps& props);

// Any GtkButton, also one from a layout file, becomes a drawn button the
// first time it is used as one.
ButtonProps& buttonProps(GtkWidget* widget) {
  // The record doubles as the mark that the widget was adopted. Adopting twice would connect the
  // click handler twice, and one tap would run onTap two times.
  if (g_object_get_data(G_OBJECT(widget), kButtonKey)) return bxWidgetRecord<ButtonProps>(widget, kButtonKey);
  // The record is stored before adopt runs, so a buttonProps call made meanwhile finds it and does
  // not adopt again.
  ButtonProps& props = bxWidgetRecord<ButtonProps>(widget, kButtonKey);
  adopt(widget, props);
  return props;
}

// Looks for the state itself, then for Normal, then gives a default T. A title set only for Normal
// is thus also shown while the button is highlighted, selected or disabled.
template <typename T>
T forState(const std::map<int, T>& values, UIControlState state) {
  auto found = values.find(static_cast<int>(state));
  if (found != values.end()) return found->second;
  found = values.find(static_cast<int>(UIControlState::Normal));
  return found != values.end() ? found->second : T{};
}

// The caller owns the layout and must unref it. The layout keeps its own copy of the font
// description, so that is freed here.
PangoLayout* titleLayout(GtkWidget* widget, const ButtonProps& props, const std::string& title) {
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, title.c_str());
  PangoFontDescription* font = props.font.pango();
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  return layout;
}

void drawImage(cairo_t* cr, const UIImage& image, CGRect rect) {
  // Besides skipping pointless work, this keeps a zero scale away from cairo, which would put the
  // context into an error state and stop all later drawing on it.
  if (!image || rect.width <= 0 || rect.height <= 0) return;
  CGSize size = image.size();
  cairo_save(cr);
  cairo_translate(cr, rect.x, rect.y);
  // Scales the image to fill rect without keeping its proportions: a one-pixel image in a 100 by
  // 40 rect is scaled by 100 and 40.
  cairo_scale(cr, rect.width / size.width, rect.height / size.height);
  gdk_cairo_set_source_pixbuf(cr, image.pixbuf(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Stretched one-pixel images keep their colour up to the edges.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The button draws itself; GTK's own button drawing (theme frame, focus
// ring) is skipped.
gboolean drawButton(GtkWidget* widget, cairo_t* cr, gpointer) {
  UIButton button(widget);
  const ButtonProps& props = buttonProps(widget);
  double w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
  // The order is the stacking: background, image, title, child, and the border on top.
  if (UIImage background = button.currentBackgroundImage()) drawImage(cr, background, {0, 0, w, h});
  drawImage(cr, button.currentImage(), button.imageRect());
  std::string title = button.currentTitle();
  if (!title.empty()) {
    CGRect rect = button.titleRect();
    PangoLayout* layout = titleLayout(widget, props, title);
    UIColor c = button.currentTitleColor();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_move_to(cr, rect.x, rect.y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  // adopt took out the child the button had, so one found here was added later. It must be drawn
  // by hand, because returning TRUE keeps GTK's own handler from drawing it.
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
  if (child) gtk_container_propagate_draw(GTK_CONTAINER(widget), child, cr);
  bxPaintBorder(widget, cr);
  return TRUE;
}
} // namespace

namespace {
// The view's background handler must come first: the button's own drawing
// ends the draw signal. A layout's label becomes the normal title.
void adopt(GtkWidget* widget, ButtonProps& props) {
  BXScreenHost::shared().installStyle();
  gtk_style_context_add_class(gtk_widget_get_style_context(widget), "bx-button");
  gtk_widget_set_focus_on_click(widget, FALSE);
  BXViewProps::of(widget);
  if (const char* label = gtk_button_get_label(GTK_BUTTON(widget))) props.titles[0] = label;
  if (GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget))) gtk_container_remove(GTK_CONTAINER(widget), child);
  // Only a starting colour, for buttons that come from a layout file; create replaces it with
  // white.
  props.titleColours[0] = UIColor::blackColor();
  g_signal_connect(widget, "draw", G_CALLBACK(drawButton), nullptr);
  g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                     // Runs from a copy, so the action may call addTarget on this button without
                     // destroying the function being executed.
                     std::function<void()> onTap = buttonProps(w).onTap;
                     if (onTap) onTap();
                   }),
                   nullptr);
  // state() reads GTK's flags, so a press or a change of sensitivity can select other titles,
  // colours and images without any setter being called.
  g_signal_connect(widget, "state-flags-changed",
                   G_CALLBACK(+[](GtkWidget* w, GtkStateFlags, gpointer) { gtk_widget_queue_draw(w); }), nullptr);
}
} // namespace

UIButton UIButton::create(CGRect frame, const std::string& title) {
  UIButton button(gtk_button_new());
  GtkWidget* widget = button.widget();
  // Adopts the button before its colour is set; adopting it later would put black over the white
  // below.
  buttonProps(widget);
  if (!title.empty()) button.setTitle(title);
  button.setTitleColor(UIColor::whiteColor());
  button.setFrame(frame);
  gtk_widget_show(widget);
  return button;
}

// A button holds one action: a second call replaces the first, and an empty function removes it.
void UIButton::addTarget(std::function<void()> onTap) {
  if (widget()) buttonProps(widget()).onTap = std::move(onTap);
}

void UIButton::sendActionsForControlEvents() {
  // Emits the clicked signal, so the action runs through the same handler as a real tap.
  if (widget()) gtk_button_clicked(GTK_BUTTON(widget()));
}

// An empty title counts as set. Stored for Selected, for example, it leaves the selected button
// without a title instead of falling back to the normal one.
void UIButton::setTitle(const std::string& title, UIControlState state) {
  if (!widget()) return;
  buttonProps(widget()).titles[static_cast<int>(state)] = title;
  gtk_widget_queue_draw(widget());
}

std::string UIButton::title(UIControlState state) const {
  return widget() ? forState(buttonProps(widget()).titles, state) : std::string();
}

std::string UIButton::currentTitle() const { return title(state()); }

void UIButton::setTitleColor(const UIColor& colour, UIControlState state) {
  if (!widget()) return;
  buttonProps(widget()).titleColours[static_cast<int>(state)] = colour;
  gtk_widget_queue_draw(widget());
}

UIColor UIButton::titleColor(UIControlState state) const {
  return widget() ? forState(buttonProps(widget()).titleColours, state) : UIColor{};
}

UIColor UIButton::currentTitleColor() const { return titleColor(state()); }

void UIButton::setImage(const UIImage& image, UIControlState state) {
  if (!widget()) return;
  buttonProps(widget()).images[static_cast<int>(state)] = image;
  gtk_widget_queue_draw(widget());
}

UIImage UIButton::image(UIControlState state) const {
  return widget() ? forState(buttonProps(widget()).images, state) : UIImage{};
}

UIImage UIButton::currentImage() const { return image(state()); }

void UIButton::setBackgroundImage(const UIImage& image, UIControlState state) {
  if (!widget()) return;
  buttonProps(widget()).backgrounds[static_cast<int>(state)] = image;
  gtk_widget_queue_draw(widget());
}

UIImage UIButton::currentBackgroundImage() const {
  return widget() ? forState(buttonProps(widget()).backgrounds, state()) : UIImage{};
}

// The colour becomes a background image, which drawImage stretches over the button. It shares its
// slot with setBackgroundImage, so for each state the later of the two calls wins.
void UIButton::setBackgroundColor(const UIColor& colour, UIControlState state) {
  setBackgroundImage(UIImage::imageWithColor(colour), state);
}

void UIButton::setFont(const UIFont& font) {
  if (!widget()) return;
  buttonProps(widget()).font = font;
  gtk_widget_queue_draw(widget());
}

UIFont UIButton::font() const { return widget() ? buttonProps(widget()).font : UIFont{}; }

void UIButton::setSelected(bool selected) {
  if (!widget()) return;
  buttonProps(widget()).selected = selected;
  gtk_widget_queue_draw(widget());
}

bool UIButton::isSelected() const { return widget() && buttonProps(widget()).selected; }

void UIButton::setEnabled(bool enabled) {
  if (widget()) gtk_widget_set_sensitive(widget(), enabled);
}

// Tells the button's own setting; a button inside an insensitive parent can still answer true.
bool UIButton::isEnabled() const { return widget() && gtk_widget_get_sensitive(widget()); }

// The first match wins, in the order Disabled, Highlighted, Selected, Normal. A selected button
// that is being pressed is therefore Highlighted, and with nothing stored for that state it shows
// the Normal values, not the Selected ones.
UIControlState UIButton::state() const {
  if (!widget()) return UIControlState::Normal;
  if (!gtk_widget_get_sensitive(widget())) return UIControlState::Disabled;
  if (gtk_widget_get_state_flags(widget()) & GTK_STATE_FLAG_ACTIVE) return UIControlState::Highlighted;
  if (buttonProps(widget()).selected) return UIControlState::Selected;
  return UIControlState::Normal;
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
  if (!widget()) return;
  buttonProps(widget()).titleInsets = insets;
  gtk_widget_queue_draw(widget());
}

UIEdgeInsets UIButton::titleEdgeInsets() const { return widget() ? buttonProps(widget()).titleInsets : UIEdgeInsets{}; }

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
  if (!widget()) return;
  buttonProps(widget()).imageInsets = insets;
  gtk_widget_queue_draw(widget());
}

UIEdgeInsets UIButton::imageEdgeInsets() const { return widget() ? buttonProps(widget()).imageInsets : UIEdgeInsets{}; }

// Pixel size of the current state's title in the button's font. No title gives 0 by 0, which
// leaves the image centred alone.
CGSize UIButton::titleIntrinsicSize() const {
  std::string title = currentTitle();
  if (!widget() || title.empty()) return {};
  PangoLayout* layout = titleLayout(widget(), buttonProps(widget()), title);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  g_object_unref(layout);
  return {static_cast<double>(w), static_cast<double>(h)};
}

// Image and title side by side, centred as a pair; an inset moves its part
// by half the difference of its opposite sides.
CGRect UIButton::imageRect() const {
  CGSize image = currentImage().size();
  CGSize title = titleIntrinsicSize();
  CGRect b = bounds();
  double left = (b.width - image.width - title.width) / 2;
  UIEdgeInsets in = imageEdgeInsets();
  return {left + (in.left - in.right) / 2, (b.height - image.height) / 2 + (in.top - in.bottom) / 2, image.width,
          image.height};
}

// With bounds of 100 by 40, an image of 20 by 20 and a title of 50 by 16, the pair starts at x 15:
// the image lies at 15, 10 and the title at 35, 12. A left title inset of 10 alone moves the title
// 5 to the right.
CGRect UIButton::titleRect() const {
  CGSize image = currentImage().size();
  CGSize title = titleIntrinsicSize();
  CGRect b = bounds();
  double left = (b.width - image.width - title.width) / 2 + image.width;
  UIEdgeInsets in = titleEdgeInsets();
  return {left + (in.left - in.right) / 2, (b.height - title.height) / 2 + (in.top - in.bottom) / 2, title.width,
          title.height};
}

// Places image and title by computing insets for imageRect and titleRect, replacing those set
// before. The sizes are read once, for the current state, so call this after the image, title and
// font are set, and again when one of them changes.
void UIButton::layoutButtonWithEdgeInsetsStyle(BXButtonEdgeInsetsStyle style, double space) {
  CGSize image = currentImage().size();
  CGSize title = titleIntrinsicSize();
  double iw = image.width, ih = image.height, tw = title.width, th = title.height, s = space / 2;
  UIEdgeInsets titleInsets, imageInsets;
  switch (style) {
  // The image goes above the title. With a 20 by 20 image, a 50 by 16 title and space 10, s is 5:
  // the title moves 10 left and 12.5 down, the image 25 right and 10.5 up, so both end up centred
  // across the button.
  case BXButtonEdgeInsetsStyle::Top:
    titleInsets = {0, -iw, -ih - s, 0};
    imageInsets = {-th - s, 0, 0, -tw};
    break;
  // The usual order, with each part moved outwards by s, so the gap between them is the whole
  // space.
  case BXButtonEdgeInsetsStyle::Left:
    titleInsets = {0, s, 0, -s};
    imageInsets = {0, -s, 0, s};
    break;
  // Top mirrored: the sideways moves are the same, the up and down ones swap direction.
  case BXButtonEdgeInsetsStyle::Bottom:
    titleInsets = {-ih - s, -iw, 0, 0};
    imageInsets = {0, 0, -th - s, -tw};
    break;
  // The parts change places. With the sizes above in a button 100 wide, the title moves 25 left to
  // x 10 and the image 55 right to x 70, leaving a gap of 10.
  case BXButtonEdgeInsetsStyle::Right:
    titleInsets = {0, -iw - s, 0, iw + s};
    imageInsets = {0, tw + s, 0, -tw - s};
    break;
  }
  setTitleEdgeInsets(titleInsets);
  setImageEdgeInsets(imageInsets);
}

} // namespace zelo
