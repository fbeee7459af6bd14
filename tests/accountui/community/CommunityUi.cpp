/*
 * Starts GTK for the tests, drains its events and hosts a screen in an offscreen window that can
 * be saved as a picture. The lookup helpers walk the widget tree by name, so tests can find
 * widgets without holding pointers to them.
 */
#include "CommunityUi.h"

#include "BXScreenHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zelo::test {

void ensureGtk() {
  static bool started = false;
  if (started) return;
  started = true;
  // A fatal assertion leaves only this function, which has to return void for it; the caller goes
  // on.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
  if (BXScreenHost::shared().bundleDir().empty()) BXScreenHost::shared().setBundleDir(MORIX_BUNDLE_DIR);
}

void pumpGtk() {
  // The cap of 1000 rounds ends the loop even if handling events keeps producing new ones.
  for (int round = 0; round < 1000 && gtk_events_pending(); ++round) gtk_main_iteration_do(FALSE);
}

OffscreenScreen::OffscreenScreen(int width, int height) {
  ensureGtk();
  m_window = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
  m_fixed = gtk_fixed_new();
  gtk_widget_set_size_request(m_fixed, width, height);
  gtk_container_add(GTK_CONTAINER(m_window), m_fixed);
  gtk_widget_show_all(m_window);
  pumpGtk();
}

OffscreenScreen::~OffscreenScreen() {
  gtk_widget_destroy(m_window);
  pumpGtk();
}

bool OffscreenScreen::screenshot(const std::string& name) const {
  gtk_widget_queue_draw(m_window);
  // Layout and drawing wait for the frame clock's next tick.
  gint64 until = g_get_monotonic_time() + 200000;
  while (g_get_monotonic_time() < until) {
    if (!gtk_main_iteration_do(FALSE)) g_usleep(2000);
  }
  GdkPixbuf* picture = gtk_offscreen_window_get_pixbuf(GTK_OFFSCREEN_WINDOW(m_window));
  if (!picture) return false;
  // The result is ignored because the folder usually exists already; a folder that could not be
  // made shows up as a failed save.
  mkdir(MORIX_SCREENS_DIR, 0755);
  std::string path = std::string(MORIX_SCREENS_DIR) + "/" + name + ".png";
  bool saved = gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
  return saved;
}

GtkWidget* findById(GtkWidget* root, const std::string& id) {
  if (!root) return nullptr;
  // root itself is tested first, then its children depth first. GTK reports the type name for a
  // widget without a name, so an id such as "GtkLabel" would match unnamed labels.
  if (id == gtk_widget_get_name(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(root));
  GtkWidget* found = nullptr;
  for (GList* at = children; at && !found; at = at->next) found = findById(GTK_WIDGET(at->data), id);
  g_list_free(children);
  return found;
}

std::string labelText(GtkWidget* root, const std::string& id) {
  GtkWidget* widget = findById(root, id);
  // The markers make a failed comparison say what went wrong, as in "<no tempLabel>".
  if (!widget) return "<no " + id + ">";
  if (GTK_IS_BUTTON(widget)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(widget));
    return label ? label : "";
  }
  return GTK_IS_LABEL(widget) ? gtk_label_get_text(GTK_LABEL(widget)) : "<not a label>";
}

} // namespace zelo::test
