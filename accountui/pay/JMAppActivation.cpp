/*
 * Keeps one process-wide list of observers by token and calls them in the order of registration
 * when a watched window becomes active.
 */
#include "JMAppActivation.h"

#include <gtk/gtk.h>

#include <vector>

namespace zelo {

namespace {

std::map<JMAppActivation::Token, std::function<void()>>& observers() {
  static std::map<JMAppActivation::Token, std::function<void()>> list;
  return list;
}

} // namespace

JMAppActivation::Token JMAppActivation::observe(std::function<void()> observer) {
  static Token next = 0;
  // Tokens start at 1, which leaves 0 free for holders to mean "not registered".
  observers()[++next] = std::move(observer);
  return next;
}

void JMAppActivation::remove(Token token) { observers().erase(token); }

void JMAppActivation::post() {
  // An observer may remove itself or others while this runs.
  std::vector<Token> tokens;
  for (const auto& entry : observers()) tokens.push_back(entry.first);
  for (Token token : tokens) {
    auto found = observers().find(token);
    // Skips an observer removed earlier in this round; one added meanwhile waits for the next
    // post.
    if (found == observers().end()) continue;
    // The copy stays valid when the observer removes its own entry.
    std::function<void()> observer = found->second;
    observer();
  }
}

void JMAppActivation::watch(GtkWindow* window) {
  g_signal_connect(window, "notify::is-active", G_CALLBACK(+[](GtkWindow* active, GParamSpec*, gpointer) {
                     // The property also changes when the window loses the focus, which must not
                     // post.
                     if (gtk_window_is_active(active)) post();
                   }),
                   nullptr);
}

} // namespace zelo
