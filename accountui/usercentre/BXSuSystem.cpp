/*
 * Wraps the GTK clipboard and the opening of the box's page, using the address held in the
 * session.
 */
#include "BXSuSystem.h"

#include "JMWebLinks.h"
#include "ShareVale.h"

#include <gtk/gtk.h>

namespace zelo {

void BXSuSystem::copyToPasteboard(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
}

std::string BXSuSystem::pasteboardText() {
  // GTK runs its main loop while it waits, so other events may be handled before this returns. The
  // result is ours to free and is null when the clipboard has no text.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

bool BXSuSystem::openBox(ShareVale* session) {
  return session && JMWebLinks::openOutside(session->iosWapBoxUrl.value_or(""), *session);
}

} // namespace zelo
