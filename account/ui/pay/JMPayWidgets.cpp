/*
 * Wires clicks and sizes content for pay screens built on GtkFixed containers.
 */
#include "JMPayWidgets.h"

#include <gtk/gtk.h>

namespace zelo {

void onPayTap(GtkWidget* button, std::function<void()> action) {
  if (!button) return;
  g_signal_connect_data(button, "clicked", G_CALLBACK(+[](GtkWidget*, std::function<void()>* run) { (*run)(); }),
                        new std::function<void()>(std::move(action)),
                        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
                        GConnectFlags(0));
}

// Works from the requested size, not the allocated one. A view requested 600 high with top 44
// gives content of 556; a top beyond the height gives 0.
void fitPayContent(GtkWidget* view, GtkWidget* content, int top) {
  if (!view || !content || !GTK_IS_FIXED(view)) return;
  int width = 0, height = 0;
  gtk_widget_get_size_request(view, &width, &height);
  gtk_fixed_move(GTK_FIXED(view), content, 0, top);
  gtk_widget_set_size_request(content, width, height > top ? height - top : 0);
}

} // namespace zelo
