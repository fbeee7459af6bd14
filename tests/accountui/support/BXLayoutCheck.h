#pragma once
// Walks the widget tree of a shown screen and names what a player would
// see broken:
// - a child placed outside its parent's frame (scrolled contents and the
//   parts of an overlay aside), so it is clipped or floats off its card;
// - a label whose text is ellipsised or taller than the label, so it is cut;
// - two labels or buttons of one parent that overlap (an overlay's layers
//   aside);
// - a list cell whose card is not centred in the row, which is how a cell
//   drawn for a narrower table looks.
// Only visible, mapped widgets with a size count. Thread: main.
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace zelo::test::BXLayoutCheck {

std::vector<std::string> faults(GtkWidget* root);
// The faults as lines, or empty.
std::string report(GtkWidget* root);

} // namespace zelo::test::BXLayoutCheck
