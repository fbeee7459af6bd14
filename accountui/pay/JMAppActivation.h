#pragma once
// "The application became active": the desktop form of the system's
// notification, raised when the program's window gets the focus back (for
// instance after the player paid in another application). Observers are
// removed by the token they got. Thread: main.
#include <functional>
#include <map>

typedef struct _GtkWindow GtkWindow;

namespace zelo {

class JMAppActivation {
public:
  using Token = unsigned long;
  static Token observe(std::function<void()> observer);
  static void remove(Token token);
  static void post();
  // Posts whenever the window becomes the active one.
  static void watch(GtkWindow* window);
};

} // namespace zelo
