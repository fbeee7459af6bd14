#pragma once
// The window on which the account platform draws above the game (toasts,
// the anti-addiction stop, the user centre): the front-most visible window
// of the screens. Thread: main.
namespace zelo {

class UIWindow;

class QZVWindowManager {
public:
  // None while the screens have no host window.
  static UIWindow* topWindow();
};

} // namespace zelo
