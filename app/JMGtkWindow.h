#pragma once
// The morix window on GTK 3: GtkWindow > GtkOverlay > GtkGLArea. The GL
// area is the game view; native views (launch overlay, alerts, toasts) are
// overlay children above it.
//
// The engine draws into its own framebuffer of the game's size, made
// when the GL area is realized so that it is the context's first one
// (name 1, the engine's default framebuffer, as on the headless context).
// The area's render handler only copies that framebuffer into GTK's,
// scaled to fit the window with black bars beside it (the player may
// resize, maximise or turn it full-screen with F11); it never waits for
// the engine. The mouse and its wheel become mouse records, touch-screen
// events multi-touch records, at the game's own coordinates; the left
// button is also a finger, marked as the mouse's, for a game that takes
// touches only. Keys become key records.
//
// Thread: main, everything here; GL only after makeCurrent.
#include "JMDefaultFramebuffer.h"
#include "JMHungCloseWatch.h"
#include "JMInputEvents.h"
#include "JMKeyboard.h"
#include "JMLetterbox.h"
#include "JMTouchTracker.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkEventSequence GdkEventSequence;

namespace zelo {

// A touch record of the window, with the id the mouse's left button has
// among its fingers (-1 while the button is up): a browser layer takes the
// mouse from the mouse records and leaves that finger out.
struct JMWindowTouches {
  JMRawTouches touches;
  int32_t mouseId;
};

// One piece of input the window got, kept in the order it came.
using JMWindowInput = std::variant<JMKeyRecord, JMMouseRecord, JMWindowTouches>;

class JMGtkWindow {
public:
  // width and height in points; the game's drawing buffer is in device
  // pixels (scale() of them a point).
  JMGtkWindow(int32_t width, int32_t height, const std::string& title);
  ~JMGtkWindow();
  JMGtkWindow(const JMGtkWindow&) = delete;
  JMGtkWindow& operator=(const JMGtkWindow&) = delete;

  bool ok() const { return m_ok; }
  const std::string& error() const { return m_error; }
  // Makes the game view's context current for the engine.
  void makeCurrent();
  // The game view and the engine's framebuffer take another size in device
  // pixels (a script asked for the other orientation).
  void resize(int32_t width, int32_t height);
  // Has the finished frame copied to the window at the next paint.
  void present();
  // Runs GTK until the display's next frame (the frame clock's tick), at
  // most kLongestFrameWait: a window the clock does not tick for (hidden)
  // or minimised keeps the game going slowly. After kQuietRefreshesBeforeRest
  // waits with no present in between the clock rests and a wait lasts
  // until restEnd, at least kRestingFrameWait; the next present starts it
  // again. A wake ends any wait. Call with the game view's context current.
  void waitForFrame(std::chrono::steady_clock::time_point restEnd);
  // Thread: any.
  void wake();
  static constexpr int kLongestFrameWaitMs = 100;
  static constexpr int kRestingFrameWaitMs = 16;
  static constexpr int kQuietRefreshesBeforeRest = 30;
  // Has the frame copied and painted, waiting at most ten seconds.
  void waitForPaint();
  // Runs pending GTK events, up to the end of a frame-clock cycle (a
  // paint) if one comes due; false once the window was closed. input gets
  // what came since the last call in the order it came: the mouse as a
  // browser reports it, its left button also as a touch record marked as
  // the mouse's, the touch screen as touch records, and the keys, which go to the game while no native view (a text box, a
  // page) has the focus. Call with the game view's context current.
  bool pollEvents(std::vector<JMWindowInput>& input);
  // The engine's frame as RGBA rows, top row first.
  std::vector<unsigned char> readRGBA();
  // What the window shows (game view and native views) at the game's own
  // size, read back from the display server once the current frame was
  // painted, RGBA rows top row first. The game view's context is current
  // after it, as before.
  std::vector<unsigned char> windowRGBA();
  // Called with true when the window gains the focus, false when it loses it.
  void setActiveHandler(std::function<void(bool)> handler) { m_onActive = std::move(handler); }
  // Called with true when the window is minimised, false when it comes back.
  void setBackgroundHandler(std::function<void(bool)> handler) {
    m_onBackground = std::move(handler);
  }
  // Called with true when the window turns full-screen, false when it turns back.
  void setFullscreenHandler(std::function<void(bool)> handler) {
    m_onFullscreen = std::move(handler);
  }
  // Called when the window manager asks the window to close: on the main
  // thread, or on a watcher's thread when the main thread is stuck (a script
  // that never returns in thread mode 1).
  void setCloseHandler(std::function<void()> handler);
  // Called with the new size after resize().
  void setResizeHandler(std::function<void(int32_t, int32_t)> handler) {
    m_onResize = std::move(handler);
  }

  // The game's picture is drawn this many points higher (an on-screen
  // keyboard's move); what it uncovers at the bottom is black.
  void setViewOffset(int up);
  int viewOffset() const { return m_viewOffset; }

  GtkWidget* overlay() const { return m_overlay; }
  GtkWidget* toplevel() const { return m_window; }
  // The game's size in device pixels, and device pixels a point.
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  int scale() const { return m_scale; }

private:
  static void onRealize(GtkWidget* area, JMGtkWindow* self);
  static int onRender(GtkWidget* area, void* context, JMGtkWindow* self);
  static int onDraw(GtkWidget* area, cairo_t* cr, JMGtkWindow* self);
  static int onEvent(GtkWidget* widget, void* event, JMGtkWindow* self);
  static int onDelete(GtkWidget* widget, void* event, JMGtkWindow* self);
  static int onFocus(GtkWidget* widget, void* event, JMGtkWindow* self);
  static int onWindowState(GtkWidget* widget, void* event, JMGtkWindow* self);
  static int onKey(GtkWidget* widget, void* event, JMGtkWindow* self);
  static int onTick(GtkWidget* widget, void* clock, void* self);
  static int onFrameWaitOver(void* self);
  void restFrameClockWhenQuiet();
  JMLetterbox letterbox() const;
  void fitToWorkArea(int32_t& width, int32_t& height) const;
  void sizeWindowForGame();
  void saveEngineState();
  void restoreEngineState();
  void mouseEvent(int type, double x, double y, unsigned button);
  void touchEvent(int type, GdkEventSequence* sequence, double x, double y);
  void pointerEvent(int type, uint64_t key, double x, double y);
  void cancelTouches();
  template <typename Record> void queue(const std::vector<Record>& records) {
    m_input.insert(m_input.end(), records.begin(), records.end());
  }
  void queueTouches(const std::vector<JMRawTouches>& records, int32_t mouseId);
  void mouseRecord(int type, double x, double y, unsigned gdkButton);
  void wheelRecord(const void* scroll);
  bool gameHasKeys() const;
  // Thread: main. Takes the focus from a native view that holds it.
  void takeKeysBack();

  // The smallest game view the player can size the window to, and what a
  // window manager's frame is allowed of the screen.
  static constexpr int32_t kSmallestView = 64;
  static constexpr int32_t kFrameRoom = 48;
  int32_t m_width; // the game's size, in device pixels
  int32_t m_height;
  int m_scale = 1;
  bool m_ok = false;
  bool m_open = true;
  std::string m_error;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_overlay = nullptr;
  GtkWidget* m_area = nullptr;
  JMDefaultFramebuffer m_default;
  struct EngineState {
    bool saved = false;
    int activeTexture = 0, texture = 0, renderbuffer = 0;
    int drawFramebuffer = 0, readFramebuffer = 0;
    int viewport[4] = {};
    bool scissor = false;
  } m_engineState;
  // An image like the one GDK reads each frame back into, held; see onDraw.
  cairo_surface_t* m_readBackKeeper = nullptr;
  int m_keeperWidth = 0, m_keeperHeight = 0;
  uint64_t m_painted = 0;
  uint64_t m_pictures = 0; // presented, a paint showing the last of them
  // MORIX_LOG_PRESENTS set: a line on standard error for every paint, with
  // its time on the monotonic clock and the picture it shows (a paint GTK
  // asks for again, an exposed window, shows the same one).
  bool m_logPresents;
  int m_viewOffset = 0;
  // Fingers down (the mouse's left button is one), with their last place.
  JMTouchTracker m_tracker;
  std::vector<JMTouchTracker::Touch> m_down;
  std::vector<JMWindowInput> m_input; // since the last poll, in order
  int32_t m_buttons = 0; // held buttons, as a browser's "buttons"
  JMKeyboard m_keyboard;
  std::function<void(bool)> m_onActive;
  std::function<void(bool)> m_onBackground;
  std::function<void(bool)> m_onFullscreen;
  std::function<void(int32_t, int32_t)> m_onResize;
  bool m_minimised = false;
  bool m_fullscreen = false;
  uint64_t m_ticks = 0;
  uint64_t m_ticksWaitedFor = 0; // m_ticks when the last wait ended
  bool m_frameWaitOver = false;
  std::atomic<bool> m_woken{false};
  unsigned m_tickCallback = 0; // the frame clock's, 0 while it rests
  bool m_presentedSinceWait = false;
  int m_quietRefreshes = 0;
  std::function<void()> m_onClose;
  std::unique_ptr<JMHungCloseWatch> m_closeWatch;
};

} // namespace zelo
