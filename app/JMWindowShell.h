#pragma once
// The window's part of a run: the native views over the game view (laid
// when the application has started the engine), focus and minimising to
// the application delegate and the engine facade, and, inside each
// refresh, the new frame handed to GTK, GTK's events run and the input
// given to the facade.
//
// Thread: main.
#include "JMAppDelegate.h"
#include "JMGtkViews.h"
#include "JMGtkWindow.h"
#include "JMLinuxHost.h"
#include "morixRuntime.h"

#include <cstdint>
#include <string>

namespace zelo {

class JMWindowShell {
public:
  JMWindowShell(JMGtkWindow& window, JMLinuxHost& host, morixRuntime& runtime,
                JMAppDelegate& delegate, const std::string& bundleDir);
  ~JMWindowShell();
  JMWindowShell(const JMWindowShell&) = delete;
  JMWindowShell& operator=(const JMWindowShell&) = delete;

  // Within a refresh, after the engine's render call.
  void refresh();
  bool closed() const { return m_closed; }

private:
  JMGtkWindow& m_window;
  JMLinuxHost& m_host;
  morixRuntime& m_runtime;
  JMGtkViews m_views;
  uint64_t m_presented = 0;
  bool m_closed = false;
};

} // namespace zelo
