/*
 * Hands addresses that pass BXSuUrlPolicy to one replaceable opener shared by the whole process,
 * and moves text to and from the desktop clipboard.
 */
#include "BXSuSystem.h"

#include "BXSuUrlPolicy.h"
#include "JMLog.h"

#include <gtk/gtk.h>

namespace zelo {

namespace {

void openInBrowser(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    JM_LOG_WARN("BXSuSystem::openURL %s", error ? error->message : "no handler");
    g_clear_error(&error);
  }
}

BXSuSystem::Opener& opener() {
  static BXSuSystem::Opener current = openInBrowser;
  return current;
}

} // namespace

bool BXSuSystem::openURL(const std::string& url, ShareVale* session) {
  if (!BXSuUrlPolicy::isAllowed(url, session)) {
    JM_LOG_WARN("BXSuSystem::openURL refused an address outside the configured hosts");
    return false;
  }
  // True means the address was handed to the opener; openInBrowser only logs a failed launch, so
  // callers do not learn of it.
  opener()(url);
  return true;
}

void BXSuSystem::setOpener(Opener next) { opener() = next ? std::move(next) : Opener(openInBrowser); }

void BXSuSystem::copyToPasteboard(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
}

std::string BXSuSystem::pasteboardText() {
  // The wait runs the main loop until the clipboard owner answers, so other handlers can run
  // before this returns. Null, when there is no text, becomes an empty string.
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

} // namespace zelo
