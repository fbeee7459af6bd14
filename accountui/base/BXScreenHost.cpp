/*
 * Ties the account screens to one GTK overlay: attaching installs the style and has each post to
 * the main queue schedule a drain on GTK's loop, and detaching undoes the hook and closes the
 * windows. Windows add and remove themselves through the private methods, and the list is kept
 * sorted by level so that list order and overlay order agree. The main window is made only when
 * something asks for it.
 */
#include "BXScreenHost.h"

#include "UIViewController.h"
#include "UIWindow.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace zelo {

namespace {
// The coloured rules clear background-image as well, because a theme's image would be painted over
// the background-color.
const char* kCss =
    "button.bx-button, button.bx-button:hover, button.bx-button:active, button.bx-button:checked,"
    " button.bx-button:disabled, button.bx-button:focus {"
    " background: none; border: none; box-shadow: none; padding: 0; margin: 0;"
    " min-width: 0; min-height: 0; outline: none; border-radius: 0; }"
    "entry.bx-field { min-height: 0; padding: 0 4px; border: none; box-shadow: none; background: none; }"
    "list.bx-table, list.bx-table row { background: none; padding: 0; border: none; }"
    "scrolledwindow.bx-table undershoot, scrolledwindow.bx-table overshoot { background: none; }"
    // Layout files' cards, texts over a coloured header, count badges and
    // toggles drawn as switches.
    ".bx-card, button.bx-card, button.bx-card:hover, button.bx-card:active {"
    " background-image: none; background-color: #ffffff; border: none; box-shadow: none; border-radius: 10px; }"
    ".bx-on-header label { color: #ffffff; }"
    "label.bx-badge { background-color: #ff3b30; color: #ffffff; border-radius: 9px;"
    " min-width: 8px; min-height: 18px; padding: 0 5px; font-size: 11px; }"
    "button.bx-switch-row, button.bx-switch-row:hover, button.bx-switch-row:active, button.bx-switch-row:checked {"
    " background-image: none; background-color: transparent; border: none; box-shadow: none; }"
    "button.bx-use-button, button.bx-use-button:hover, button.bx-use-button:active {"
    " background-image: none; background-color: rgb(48, 146, 246); border: none; box-shadow: none;"
    " border-radius: 5px; padding: 0 4px; }"
    "button.bx-use-button:disabled { background-image: none; background-color: rgb(170, 170, 170); }"
    "button.bx-use-button label, button.bx-use-button:disabled label { color: #ffffff; }";
} // namespace

BXScreenHost& BXScreenHost::shared() {
  static BXScreenHost host;
  return host;
}

void BXScreenHost::attach(GtkOverlay* overlay, int width, int height, const std::string& bundleDir) {
  // Attaching again starts from a clean host, so no window stays behind in the earlier overlay.
  detach();
  m_overlay = overlay;
  m_width = width;
  m_height = height;
  m_bundleDir = bundleDir;
  installStyle();
  // Replies are run as they come, on GTK's loop: a loop that looked for
  // them every few milliseconds would keep an idle game's window busy.
  auto runQueued = +[](gpointer self) -> gboolean {
    static_cast<BXScreenHost*>(self)->m_mainQueue.runPending();
    // Each idle source runs once; the next post adds its own, so nothing polls while the queue is
    // empty.
    return G_SOURCE_REMOVE;
  };
  // g_idle_add may be called from any thread, while the drain itself runs on the main loop.
  m_mainQueue.setPostHook([this, runQueued] { g_idle_add(runQueued, this); });
  // Picks up what was queued before the hook was in place, since those posts scheduled no drain.
  g_idle_add(runQueued, this);
}

void BXScreenHost::detach() {
  m_mainQueue.setPostHook({});
  m_mainWindow.reset();
  // Walks a copy, so a window that leaves m_windows while being hidden does not upset the loop.
  for (UIWindow* window : std::vector<UIWindow*>(m_windows)) window->setHidden(true);
  m_windows.clear();
  m_overlay = nullptr;
}

void BXScreenHost::resize(int width, int height) {
  m_width = width;
  m_height = height;
  for (UIWindow* window : m_windows) window->hostResized();
}

namespace {
class BXMainRootVC : public UIViewController {
public:
  bool catchesTouches() const override { return false; }
};
} // namespace

UIWindow& BXScreenHost::mainWindow() {
  if (!m_mainWindow) {
    m_mainWindow = UIWindow::create({0, 0, static_cast<double>(m_width), static_cast<double>(m_height)}, 0);
    m_mainWindow->setFollowsHostSize(true);
    // The root screens are presented from; the game stays touchable
    // around what is shown on it (the helper button).
    m_mainWindow->setRootViewController(std::make_shared<BXMainRootVC>());
    m_mainWindow->makeKeyAndVisible();
  }
  return *m_mainWindow;
}

UIWindow& BXScreenHost::topWindow() {
  // On equal levels the later window wins: levels 0, 1, 1 give the last one. With none visible,
  // the main window is made or returned.
  UIWindow* top = nullptr;
  for (UIWindow* window : m_windows)
    if (!window->isHidden() && (!top || window->windowLevel() >= top->windowLevel())) top = window;
  return top ? *top : mainWindow();
}

void BXScreenHost::installStyle() {
  // Without a default screen m_styled stays false, so a later attach can still install the style.
  if (m_styled || !gdk_screen_get_default()) return;
  m_styled = true;
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, kCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference to the provider, so this one can go.
  g_object_unref(css);
}

void BXScreenHost::addWindow(UIWindow* window) {
  // m_windows holds bare pointers that are not owned, and a window added twice is listed once,
  // keeping its place within its level.
  if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) m_windows.push_back(window);
  restack();
}

void BXScreenHost::removeWindow(UIWindow* window) {
  m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
}

// Higher levels above lower ones; within a level, the later shown on top.
void BXScreenHost::restack() {
  if (!m_overlay) return;
  // The sort must be stable, or windows of equal level could swap places on any restack.
  std::stable_sort(m_windows.begin(), m_windows.end(),
                   [](UIWindow* a, UIWindow* b) { return a->windowLevel() < b->windowLevel(); });
  // Moving each container to the end in ascending order leaves the highest on top. Containers not
  // in this overlay are passed over, as they have no place in it to change.
  for (UIWindow* window : m_windows)
    if (gtk_widget_get_parent(window->container()) == GTK_WIDGET(m_overlay))
      gtk_overlay_reorder_overlay(m_overlay, window->container(), -1);
}

} // namespace zelo
