/*
 * Walks a shown GTK widget tree and collects, as readable lines, the places where the layout goes
 * wrong: children outside their parent, cut-off labels, overlapping controls and cells that do not
 * fill or centre in their row. faults() starts visit() at the root, which runs the checks on a
 * widget and then descends into its shown children; the checks share a Walk that gathers the
 * findings. The sizes come from GTK's allocations, so the tree must be mapped and laid out first.
 */
#include "BXLayoutCheck.h"

#include "BXViewProps.h"

#include <cstdlib>

namespace zelo::test::BXLayoutCheck {

namespace {

// Pixels by which a box may miss its mark before it counts, so that rounding is not reported.
constexpr int kSlack = 1;

struct Walk {
  std::vector<std::string> found;
};

// A widget that has not been laid out has an allocation of 1x1, which is why the size must exceed
// 1. Mapped is asked as well, because a visible widget may sit on a page that is not on screen.
bool shown(GtkWidget* widget) {
  return gtk_widget_get_visible(widget) && gtk_widget_get_mapped(widget) &&
         gtk_widget_get_allocated_width(widget) > 1 && gtk_widget_get_allocated_height(widget) > 1;
}

// The list belongs to the caller and is freed here, but the widgets in it still belong to the
// container.
std::vector<GtkWidget*> shownChildren(GtkWidget* widget) {
  std::vector<GtkWidget*> out;
  if (!GTK_IS_CONTAINER(widget)) return out;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* it = children; it; it = it->next)
    if (shown(GTK_WIDGET(it->data))) out.push_back(GTK_WIDGET(it->data));
  g_list_free(children);
  return out;
}

// Builds a name such as: GtkLabel #priceL "6". The builder id wins over the widget name, and a
// widget name equal to the type is left out, since GTK returns the type name when none was set.
std::string nameOf(GtkWidget* widget) {
  std::string name = G_OBJECT_TYPE_NAME(widget);
  const char* id = GTK_IS_BUILDABLE(widget) ? gtk_buildable_get_name(GTK_BUILDABLE(widget)) : nullptr;
  const char* widgetName = gtk_widget_get_name(widget);
  if (id && *id) name += " #" + std::string(id);
  else if (widgetName && *widgetName && std::string(widgetName) != G_OBJECT_TYPE_NAME(widget))
    name += " #" + std::string(widgetName);
  if (GTK_IS_LABEL(widget)) name += " \"" + std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\"";
  return name;
}

// The child's box in its parent's coordinates.
GdkRectangle boxIn(GtkWidget* child, GtkWidget* parent) {
  GdkRectangle box{0, 0, gtk_widget_get_allocated_width(child), gtk_widget_get_allocated_height(child)};
  gtk_widget_translate_coordinates(child, parent, 0, 0, &box.x, &box.y);
  return box;
}

std::string describe(const GdkRectangle& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

// Scrolled contents are larger than their port by design, and an overlay
// or a stack places its layers itself.
bool placesChildrenFreely(GtkWidget* parent) {
  return GTK_IS_VIEWPORT(parent) || GTK_IS_SCROLLED_WINDOW(parent) || GTK_IS_LAYOUT(parent) ||
         GTK_IS_STACK(parent) || GTK_IS_WINDOW(parent);
}

bool outside(const GdkRectangle& box, int width, int height) {
  // In a parent 100 wide, a box at 60 that is 41 wide ends at 101 and passes; one pixel more is
  // outside.
  return box.x < -kSlack || box.y < -kSlack || box.x + box.width > width + kSlack || box.y + box.height > height + kSlack;
}

// The floating helper button docks half past the screen's edge on
// purpose; a container that reaches past its parent only for it is sound.
bool overhangsOnlyForTheDockedButton(GtkWidget* widget, GtkWidget* parent, int width, int height) {
  // The recursion measures each descendant against the same outer parent, not against its direct
  // container. Only children that stick out are followed: each must be the helper button or lead
  // to nothing but it, and a plain leaf or another button that sticks out ends the search with
  // false.
  if (g_strcmp0(gtk_widget_get_name(widget), "QZVHelperBtn") == 0) return true;
  std::vector<GtkWidget*> children = shownChildren(widget);
  if (children.empty() || GTK_IS_BUTTON(widget)) return false;
  for (GtkWidget* child : children)
    if (outside(boxIn(child, parent), width, height) && !overhangsOnlyForTheDockedButton(child, parent, width, height))
      return false;
  return true;
}

// Scrolled or paged contents a view clips on purpose.
bool clipsItsContents(GtkWidget* parent) {
  const BXViewProps* props = BXViewProps::find(parent);
  // Clipping with rounded corners does not count as scrolling, so the children of such a view are
  // still checked.
  return props && props->clips && props->cornerRadius <= 0;
}

void checkInside(Walk& walk, GtkWidget* parent, GtkWidget* child) {
  if (placesChildrenFreely(parent) || clipsItsContents(parent)) return;
  GdkRectangle box = boxIn(child, parent);
  int width = gtk_widget_get_allocated_width(parent), height = gtk_widget_get_allocated_height(parent);
  if (outside(box, width, height) && !overhangsOnlyForTheDockedButton(child, parent, width, height))
    walk.found.push_back(nameOf(child) + " " + describe(box) + " lies outside " + nameOf(parent) + " (" +
                         std::to_string(width) + "x" + std::to_string(height) + ")");
}

void checkLabel(Walk& walk, GtkWidget* label) {
  if (!GTK_IS_LABEL(label) || !*gtk_label_get_text(GTK_LABEL(label))) return;
  PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
  // An ellipsized layout has already been shortened to fit, so measuring its height would say
  // nothing more; one finding per label is enough.
  if (pango_layout_is_ellipsized(layout)) {
    walk.found.push_back(nameOf(label) + " is cut short (" + std::to_string(gtk_widget_get_allocated_width(label)) +
                         " wide)");
    return;
  }
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  // This catches wrapped text that needs more lines than its label has room for, with two pixels
  // allowed.
  if (textHeight > gtk_widget_get_allocated_height(label) + 2)
    walk.found.push_back(nameOf(label) + " needs " + std::to_string(textHeight) + " of height and has " +
                         std::to_string(gtk_widget_get_allocated_height(label)));
}

bool isControl(GtkWidget* widget) {
  return (GTK_IS_LABEL(widget) && *gtk_label_get_text(GTK_LABEL(widget))) || GTK_IS_BUTTON(widget);
}

// What a control takes of its parent: a label only its text, placed by
// its alignment; a button all of itself.
GdkRectangle takenIn(GtkWidget* control, GtkWidget* parent) {
  // A label 100 wide at x 10 with 40 pixels of centred text takes 10 + 60 * 0.5 = 40 as its left
  // edge and 40 as its width. The height stays that of the whole label, and text as wide as the
  // label or wider keeps the full box.
  GdkRectangle box = boxIn(control, parent);
  if (!GTK_IS_LABEL(control)) return box;
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(gtk_label_get_layout(GTK_LABEL(control)), &textWidth, &textHeight);
  if (textWidth >= box.width) return box;
  box.x += static_cast<int>((box.width - textWidth) * gtk_label_get_xalign(GTK_LABEL(control)));
  box.width = textWidth;
  return box;
}

bool overlap(const GdkRectangle& a, const GdkRectangle& b) {
  // The boxes must share more than one pixel in both directions. If one ends at 50, a neighbour
  // starting at 49 passes and one starting at 48 overlaps.
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

void checkSiblings(Walk& walk, GtkWidget* parent, const std::vector<GtkWidget*>& children) {
  // Layers of an overlay may cover one another, so they are skipped here, though checkInside()
  // still tests them against the overlay's edges.
  if (GTK_IS_OVERLAY(parent) || placesChildrenFreely(parent)) return;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!isControl(children[i])) continue;
    // Starting after i compares each pair once, so an overlap is not reported a second time with
    // the names swapped.
    for (size_t j = i + 1; j < children.size(); ++j) {
      if (!isControl(children[j])) continue;
      GdkRectangle a = takenIn(children[i], parent), b = takenIn(children[j], parent);
      if (overlap(a, b))
        walk.found.push_back(nameOf(children[i]) + " " + describe(a) + " overlaps " + nameOf(children[j]) + " " +
                             describe(b));
    }
  }
}

// The row's width inside its own padding and border.
int rowContentWidth(GtkWidget* row) {
  GtkStyleContext* style = gtk_widget_get_style_context(row);
  GtkBorder padding, border;
  gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
  gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
  // GTK's allocation includes padding and border, which the cell cannot use, so both come off.
  return gtk_widget_get_allocated_width(row) - padding.left - padding.right - border.left - border.right;
}

// A cell spans its row (its margins aside); a card drawn by frame that
// spans at least half the row keeps equal margins left and right.
void checkCell(Walk& walk, GtkWidget* row) {
  GtkWidget* cell = gtk_bin_get_child(GTK_BIN(row));
  if (!cell || !shown(cell)) return;
  int rowWidth = rowContentWidth(row);
  // The margins count as part of the cell: in a row of 320, a cell 300 wide with margins of 10 on
  // both sides fills it.
  int cellWidth = gtk_widget_get_allocated_width(cell) + gtk_widget_get_margin_start(cell) + gtk_widget_get_margin_end(cell);
  if (cellWidth + kSlack < rowWidth) {
    walk.found.push_back(nameOf(cell) + " is " + std::to_string(gtk_widget_get_allocated_width(cell)) +
                         " wide in a row of " + std::to_string(rowWidth));
    return;
  }
  if (!GTK_IS_FIXED(cell)) return;
  // Cards are placed in the cell's coordinates, so from here on the cell's own width is the
  // measure.
  rowWidth = gtk_widget_get_allocated_width(cell);
  for (GtkWidget* card : shownChildren(cell)) {
    if (!GTK_IS_CONTAINER(card) || GTK_IS_BUTTON(card)) continue;
    GdkRectangle box = boxIn(card, cell);
    // In a cell 320 wide, a card under 160 is taken for a small part that may sit anywhere.
    if (box.width * 2 < rowWidth) continue;
    int right = rowWidth - box.x - box.width;
    // At x 10 a card 300 wide leaves 10 on the right and passes; 296 wide leaves 14, and the
    // difference of 4 is reported.
    if (std::abs(right - box.x) > 2)
      walk.found.push_back(nameOf(card) + " " + describe(box) + " is not centred in a row of " +
                           std::to_string(rowWidth));
  }
}

// The findings on a widget come before those on its descendants. A hidden child is skipped with
// everything below it.
void visit(Walk& walk, GtkWidget* widget) {
  checkLabel(walk, widget);
  if (GTK_IS_LIST_BOX_ROW(widget)) checkCell(walk, widget);
  std::vector<GtkWidget*> children = shownChildren(widget);
  for (GtkWidget* child : children) checkInside(walk, widget, child);
  checkSiblings(walk, widget, children);
  for (GtkWidget* child : children) visit(walk, child);
}

} // namespace

// A null root or one that is not shown gives an empty list, the same as a sound layout, so a
// caller has to make sure that the screen is up.
std::vector<std::string> faults(GtkWidget* root) {
  Walk walk;
  if (root && shown(root)) visit(walk, root);
  return walk.found;
}

// One finding per line, and an empty string when there are none, so a test can compare it with ""
// and print it on failure.
std::string report(GtkWidget* root) {
  std::string out;
  for (const std::string& fault : faults(root)) out += fault + "\n";
  return out;
}

} // namespace zelo::test::BXLayoutCheck
