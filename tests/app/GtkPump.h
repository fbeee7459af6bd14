#pragma once
// Runs GTK's main loop for a while, so that widgets map, draw and take input.
#include <gtk/gtk.h>

namespace zelo::test {

inline void pump(int ms) {
  gint64 until = g_get_monotonic_time() + ms * 1000;
  while (g_get_monotonic_time() < until) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
}

} // namespace zelo::test
