/*
 * Connects an action to a button's click through GTK's closure data.
 */
#include "JMPayTap.h"

#include <gtk/gtk.h>

namespace zelo {

void onPayTap(GtkWidget* button, std::function<void()> action) {
  if (!button) return;
  g_signal_connect_data(button, "clicked", G_CALLBACK(+[](GtkWidget*, std::function<void()>* run) { (*run)(); }),
                        new std::function<void()>(std::move(action)),
                        [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
                        GConnectFlags(0));
}

} // namespace zelo
