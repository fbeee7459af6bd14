#pragma once
// Where the account screens live in the program: the host window's overlay
// above the game view, the bundle with the SDK resource folder "BXSDK", the
// main queue on which account replies arrive (drained from the GLib main
// loop every 10 ms while attached), the account platform the screens'
// requests go through, and the windows stacked on the overlay.
//
// The program attaches the window's overlay once it is laid out; tests
// attach their own. Screens never reach for GTK's toplevel themselves.
//
// Thread: main.
#include "JMMainQueue.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _GtkOverlay GtkOverlay;

namespace zelo {

class JMAccountPlatform;
class UIWindow;

class BXScreenHost {
public:
  static BXScreenHost& shared();

  void attach(GtkOverlay* overlay, int width, int height, const std::string& bundleDir);
  // Closes every window and stops draining the queue.
  void detach();
  bool attached() const { return m_overlay != nullptr; }
  GtkOverlay* overlay() const { return m_overlay; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Windows follow a new size of the host window.
  void resize(int width, int height);

  const std::string& bundleDir() const { return m_bundleDir; }
  // "<bundle>/BXSDK": layouts (.ui) and images (.png) of the screens.
  std::string sdkBundleDir() const { return m_bundleDir + "/BXSDK"; }
  // Only for code outside a window (utility tests).
  void setBundleDir(const std::string& dir) { m_bundleDir = dir; }

  JMMainQueue& mainQueue() { return m_mainQueue; }
  // Set by whoever owns the account platform (the facade); null before.
  void setAccount(JMAccountPlatform* platform) { m_account = platform; }
  JMAccountPlatform* account() const { return m_account; }

  // The top visible window; a full-screen window at level 0 (the
  // application's own) is made on first use.
  UIWindow& topWindow();
  UIWindow& mainWindow();
  std::vector<UIWindow*> windows() const { return m_windows; }

  // The screens' CSS (buttons without theme chrome), installed once.
  void installStyle();

private:
  friend class UIWindow;
  void addWindow(UIWindow* window);
  void removeWindow(UIWindow* window);
  void restack();

  GtkOverlay* m_overlay = nullptr;
  int m_width = 0;
  int m_height = 0;
  std::string m_bundleDir;
  JMMainQueue m_mainQueue;
  JMAccountPlatform* m_account = nullptr;
  std::vector<UIWindow*> m_windows;
  std::shared_ptr<UIWindow> m_mainWindow;
  bool m_styled = false;
};

} // namespace zelo
