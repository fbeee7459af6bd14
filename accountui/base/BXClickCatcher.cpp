#include "BXClickCatcher.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

// The catcher keeps no size request of its own (it would hold the view at
// its size); it takes the view's whole allocation each time the view gets
// one.
void fitCatcher(GtkWidget*, GdkRectangle* allocation, gpointer catcher) {
  GtkAllocation full = *allocation;
  gtk_widget_size_allocate(GTK_WIDGET(catcher), &full);
}

// A click on no control of the panel ends there: it neither reaches the
// screen under it nor ends the editing, so the focus (and with it where
// Escape and Return go) stays where it was.
gboolean takeClick(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

bool hasCatcher(GtkWidget* view) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(view));
  bool found = children && g_strcmp0(gtk_widget_get_name(GTK_WIDGET(children->data)), BXClickCatcher::kName) == 0;
  g_list_free(children);
  return found;
}

// Puts child first and the others back after it where they were, their
// sizes as the layout gave them.
void putFirst(GtkFixed* fixed, GtkWidget* child) {
  GList* others = gtk_container_get_children(GTK_CONTAINER(fixed));
  gtk_fixed_put(fixed, child, 0, 0);
  gtk_widget_show(child);
  for (GList* it = others; it; it = it->next) {
    GtkWidget* other = GTK_WIDGET(it->data);
    int x = 0, y = 0;
    gtk_container_child_get(GTK_CONTAINER(fixed), other, "x", &x, "y", &y, nullptr);
    g_object_ref(other);
    gtk_container_remove(GTK_CONTAINER(fixed), other);
    gtk_fixed_put(fixed, other, x, y);
    g_object_unref(other);
  }
  g_list_free(others);
}

} // namespace

void BXClickCatcher::install(UIView view) {
  GtkWidget* widget = view.widget();
  if (!widget || !GTK_IS_FIXED(widget) || hasCatcher(widget)) return;
  GtkWidget* catcher = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(catcher), FALSE);
  gtk_widget_set_name(catcher, kName);
  // First among the subviews: its input window is made before theirs, so
  // it lies under every control of the view and over the screen below.
  g_signal_connect(catcher, "button-press-event", G_CALLBACK(takeClick), nullptr);
  g_signal_connect(catcher, "button-release-event", G_CALLBACK(takeClick), nullptr);
  putFirst(GTK_FIXED(widget), catcher);
  g_signal_connect_object(widget, "size-allocate", G_CALLBACK(fitCatcher), catcher, G_CONNECT_AFTER);
}

} // namespace zelo
