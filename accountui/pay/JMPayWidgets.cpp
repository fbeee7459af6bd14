/*
 * Connects click actions to buttons and sizes a screen's content box, tolerating widgets that a
 * layout does not have.
 */
#include "JMPayWidgets.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

void onPayTap(GtkWidget* button, std::function<void()> action) {
  if (!button) return;
  // The signal connection owns the heap copy of the action and deletes it when the button goes or
  // the handler is disconnected.
  g_signal_connect_data(button, "clicked", G_CALLBACK(+[](GtkWidget*, std::function<void()>* run) { (*run)(); }),
                        new std::function<void()>(std::move(action)),
                        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
                        GConnectFlags(0));
}

void fitPayContent(GtkWidget* view, GtkWidget* content, int top) {
  if (!view || !content || !GTK_IS_FIXED(view)) return;
  int width = 0, height = 0;
  // Reads the requested size, not the allocated one; an unset request is -1 and ends as 0 below.
  gtk_widget_get_size_request(view, &width, &height);
  gtk_fixed_move(GTK_FIXED(view), content, 0, top);
  // The box's own margins are part of the room it fills.
  int across = gtk_widget_get_margin_start(content) + gtk_widget_get_margin_end(content);
  int down = top + gtk_widget_get_margin_top(content) + gtk_widget_get_margin_bottom(content);
  // A 400 by 700 view with top 44 and margins of 10 on each side leaves 380 by 636.
  gtk_widget_set_size_request(content, std::max(0, width - across), std::max(0, height - down));
}

} // namespace zelo
