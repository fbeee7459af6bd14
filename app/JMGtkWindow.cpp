#include "JMGtkWindow.h"

#include "JMDriverOptions.h"
#include "JMLetterbox.h"
#include "JMLog.h"

#include <GLES3/gl3.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zelo {

JMGtkWindow::JMGtkWindow(int32_t width, int32_t height, const std::string& title)
    : m_width(width), m_height(height), m_logPresents(getenv("MORIX_LOG_PRESENTS") != nullptr) {
  // On X11 GTK 3 makes GLX contexts and ignores gtk_gl_area_set_use_es:
  // only this variable, set before gtk_init, gives an OpenGL ES 3 context.
  // software-draw-surface has GDK read the game view back into its
  // software-drawn window instead of compositing it with GL: on Mesa's
  // llvmpipe the demo at 960x640 runs at 58 fps that way against 50
  // (measured under Xvfb; headless: 61). A GDK_GL of the user's own is kept.
  setenv("GDK_GL", "gles,software-draw-surface", 0);
  requestDriverOptions();
  JMHungCloseWatch::prepareDisplay();
  if (!gtk_init_check(nullptr, nullptr)) {
    m_error = "cannot open the display";
    return;
  }
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(m_window), title.c_str());
  // On a high-density screen the engine draws in device pixels.
  m_scale = std::max(1, gtk_widget_get_scale_factor(m_window));
  m_width = width * m_scale;
  m_height = height * m_scale;
  m_overlay = gtk_overlay_new();
  m_area = gtk_gl_area_new();
  // The player sizes the window; the game keeps its own size, scaled to fit.
  sizeWindowForGame();
  // With an opaque area and an ES context red and blue come out swapped on
  // screen; with alpha they are right, and the engine writes alpha 1.
  gtk_gl_area_set_has_alpha(GTK_GL_AREA(m_area), TRUE);
  // Every paint copies the engine's last frame: GTK reallocates its buffer,
  // empty, whenever the overlay lays its children out again (a label's text
  // changes), and a paint without a render would then show no game.
  gtk_gl_area_set_auto_render(GTK_GL_AREA(m_area), TRUE);
  gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_POINTER_MOTION_MASK | GDK_TOUCH_MASK | GDK_SCROLL_MASK |
                                    GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect_after(m_area, "realize", G_CALLBACK(onRealize), this);
  g_signal_connect(m_area, "draw", G_CALLBACK(onDraw), this);
  g_signal_connect(m_area, "render", G_CALLBACK(onRender), this);
  for (const char* name : {"button-press-event", "button-release-event", "motion-notify-event",
                           "touch-event", "scroll-event"})
    g_signal_connect(m_area, name, G_CALLBACK(onEvent), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(onDelete), this);
  g_signal_connect(m_window, "focus-in-event", G_CALLBACK(onFocus), this);
  g_signal_connect(m_window, "focus-out-event", G_CALLBACK(onFocus), this);
  g_signal_connect(m_window, "window-state-event", G_CALLBACK(onWindowState), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(onKey), this);
  g_signal_connect(m_window, "key-release-event", G_CALLBACK(onKey), this);
  gtk_container_add(GTK_CONTAINER(m_overlay), m_area);
  gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
  gtk_widget_show_all(m_window);
  gtk_widget_realize(m_area);
  if (!m_default.name() && m_error.empty()) m_error = "the game view has no GL context";
  m_ok = m_error.empty();
  if (m_ok) makeCurrent();
}

JMGtkWindow::~JMGtkWindow() {
  m_closeWatch.reset();
  if (!m_window) return;
  if (m_default.name()) {
    makeCurrent();
    m_default.destroy();
  }
  gtk_widget_destroy(m_window);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  if (m_readBackKeeper) cairo_surface_destroy(m_readBackKeeper);
}

void JMGtkWindow::onRealize(GtkWidget* area, JMGtkWindow* self) {
  GtkGLArea* gl = GTK_GL_AREA(area);
  gtk_gl_area_make_current(gl);
  if (GError* error = gtk_gl_area_get_error(gl)) {
    self->m_error = error->message;
    return;
  }
  // GTK names its own framebuffer only when it first draws, so this one,
  // made first, takes the name 1.
  self->m_error = self->m_default.create(self->m_width, self->m_height);
}

void JMGtkWindow::makeCurrent() {
  if (m_area) gtk_gl_area_make_current(GTK_GL_AREA(m_area));
}

// The game view shares its context with the engine. Before it calls the
// render handler GTK binds its own framebuffer, texture and renderbuffer
// there, so the engine's bindings are saved before GTK runs and put back
// once the frame is copied.
void JMGtkWindow::saveEngineState() {
  if (!m_ok) return;
  EngineState& s = m_engineState;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &s.renderbuffer);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
  glGetIntegerv(GL_VIEWPORT, s.viewport);
  s.scissor = glIsEnabled(GL_SCISSOR_TEST);
  s.saved = true;
}

void JMGtkWindow::restoreEngineState() {
  const EngineState& s = m_engineState;
  if (!s.saved) {
    glBindFramebuffer(GL_FRAMEBUFFER, m_default.name());
    return;
  }
  glActiveTexture(static_cast<GLenum>(s.activeTexture));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.texture));
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(s.renderbuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(s.drawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(s.readFramebuffer));
  glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  if (s.scissor) glEnable(GL_SCISSOR_TEST);
}

// In device pixels, as GTK's framebuffer is.
JMLetterbox JMGtkWindow::letterbox() const {
  return JMLetterbox(m_width, m_height, gtk_widget_get_allocated_width(m_area) * m_scale,
                     gtk_widget_get_allocated_height(m_area) * m_scale);
}

void JMGtkWindow::sizeWindowForGame() {
  int32_t shownWidth = m_width / m_scale, shownHeight = m_height / m_scale;
  fitToWorkArea(shownWidth, shownHeight);
  gtk_widget_set_size_request(m_area, std::min(shownWidth, kSmallestView),
                              std::min(shownHeight, kSmallestView));
  if (gtk_widget_get_realized(m_window)) gtk_window_resize(GTK_WINDOW(m_window), shownWidth, shownHeight);
  else gtk_window_set_default_size(GTK_WINDOW(m_window), shownWidth, shownHeight);
}

// Runs before the GL area paints. GDK reads every frame back into an image
// like the window's (on X11 one in memory shared with the display server)
// and drops it after the paint; cairo gives up a shared block with nothing
// left in it at the next request, so each frame got a new block from the
// server and faulted all its pages in again: 600 faults a frame at 960x640,
// half the paint's time. An image of the area's size, held, keeps the block
// with its pages for the frames that follow. It is never drawn.
int JMGtkWindow::onDraw(GtkWidget* area, cairo_t* cr, JMGtkWindow* self) {
  int width = gtk_widget_get_allocated_width(area) * self->m_scale;
  int height = gtk_widget_get_allocated_height(area) * self->m_scale;
  if (self->m_readBackKeeper && width == self->m_keeperWidth && height == self->m_keeperHeight)
    return FALSE;
  if (self->m_readBackKeeper) cairo_surface_destroy(self->m_readBackKeeper);
  self->m_readBackKeeper =
      cairo_surface_create_similar_image(cairo_get_target(cr), CAIRO_FORMAT_ARGB32, width, height);
  self->m_keeperWidth = width;
  self->m_keeperHeight = height;
  return FALSE; // the area paints on
}

int JMGtkWindow::onRender(GtkWidget* area, void*, JMGtkWindow* self) {
  if (!self->m_ok) return TRUE;
  // GTK has bound its own framebuffer (not 0) for this paint, in device
  // pixels, its rows from the bottom.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  glDisable(GL_SCISSOR_TEST); // it would clip the copy
  glBindFramebuffer(GL_READ_FRAMEBUFFER, self->m_default.name());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
  JMLetterbox box = self->letterbox();
  GLint rows = gtk_widget_get_allocated_height(area) * self->m_scale;
  auto at = [](double pixels) { return static_cast<GLint>(std::lround(pixels)); };
  // The keyboard's move is in points of the game.
  GLint up = at(self->m_viewOffset * self->m_scale * box.scale());
  GLint left = at(box.x()), right = at(box.x() + box.width());
  GLint bottom = rows - at(box.y() + box.height()) + up;
  GLint top = rows - at(box.y()) + up;
  bool exact = right - left == self->m_width && top - bottom == self->m_height;
  // The picture covers all of GTK's buffer unless bars or a move leave room.
  // Black over GTK's whole framebuffer: the bars beside the game's picture
  // and what an on-screen keyboard's move uncovers.
  if (!exact || up != 0 || left != 0 || bottom != 0) JMDefaultFramebuffer::clearToOpaqueBlack();
  glBlitFramebuffer(0, 0, self->m_width, self->m_height, left, bottom, right, top,
                    GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  // GDK reads GTK's buffer through another context as soon as this returns.
  glFinish();
  self->restoreEngineState();
  ++self->m_painted;
  if (self->m_logPresents)
    writeStderrLine("morix: present " + std::to_string(self->m_painted) + " at " +
                    std::to_string(g_get_monotonic_time()) + " us, picture " +
                    std::to_string(self->m_pictures));
  return TRUE;
}

void JMGtkWindow::resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || (width == m_width && height == m_height)) return;
  m_width = width;
  m_height = height;
  // The window turns with the game, within the screen.
  sizeWindowForGame();
  makeCurrent();
  m_default.resize(width, height);
  if (m_onResize) m_onResize(width, height);
}

void JMGtkWindow::setViewOffset(int up) {
  m_viewOffset = up;
  present();
}

void JMGtkWindow::present() {
  if (!m_area) return;
  // The frame's drawing starts now, on the renderer's own threads, while
  // the main thread waits for the display's tick; the copy at the tick then
  // finds it done.
  if (m_ok) glFlush();
  gtk_gl_area_queue_render(GTK_GL_AREA(m_area));
  ++m_pictures;
  m_presentedSinceWait = true;
  if (m_tickCallback == 0) {
    m_tickCallback =
        gtk_widget_add_tick_callback(m_area, reinterpret_cast<GtkTickCallback>(onTick), this, nullptr);
    if (m_logPresents) writeStderrLine("morix: frame clock runs");
  }
}

// A ticking frame clock has GTK run a whole frame cycle every refresh: once
// the game has shown nothing new for a while the clock stops and the
// refresh waits on a timer, as a window that draws nothing costs.
void JMGtkWindow::restFrameClockWhenQuiet() {
  m_quietRefreshes = m_presentedSinceWait ? 0 : m_quietRefreshes + 1;
  m_presentedSinceWait = false;
  if (m_tickCallback == 0 || m_quietRefreshes < kQuietRefreshesBeforeRest) return;
  gtk_widget_remove_tick_callback(m_area, m_tickCallback);
  m_tickCallback = 0;
  if (m_logPresents) writeStderrLine("morix: frame clock rests");
}

int JMGtkWindow::onTick(GtkWidget*, void*, void* self) {
  ++static_cast<JMGtkWindow*>(self)->m_ticks;
  return G_SOURCE_CONTINUE;
}

int JMGtkWindow::onFrameWaitOver(void* self) {
  static_cast<JMGtkWindow*>(self)->m_frameWaitOver = true;
  return G_SOURCE_REMOVE;
}

void JMGtkWindow::waitForFrame(std::chrono::steady_clock::time_point restEnd) {
  if (!m_ok) return;
  saveEngineState();
  if (m_closeWatch) m_closeWatch->polled();
  restFrameClockWhenQuiet();
  // A tick since the last wait (GTK ran in the poll after a slow frame) has
  // painted the frame already: waiting for another would drop one.
  uint64_t ticks = m_ticksWaitedFor;
  m_frameWaitOver = false;
  bool clockPaces = m_tickCallback != 0 || m_minimised;
  auto rest = std::chrono::ceil<std::chrono::milliseconds>(restEnd - std::chrono::steady_clock::now());
  guint ms = clockPaces ? kLongestFrameWaitMs
                        : static_cast<guint>(std::max<int64_t>(kRestingFrameWaitMs, rest.count()));
  guint timeout = g_timeout_add(ms, onFrameWaitOver, this);
  if (m_closeWatch) m_closeWatch->setWaiting(true);
  while (m_ticks == ticks && !m_frameWaitOver && m_open && !m_woken) gtk_main_iteration_do(TRUE);
  if (m_closeWatch) m_closeWatch->setWaiting(false);
  m_woken = false;
  m_ticksWaitedFor = m_ticks;
  if (!m_frameWaitOver) g_source_remove(timeout);
  makeCurrent();
}

void JMGtkWindow::wake() {
  m_woken = true;
  g_main_context_wakeup(nullptr);
}

bool JMGtkWindow::pollEvents(std::vector<JMWindowInput>& input) {
  saveEngineState();
  if (m_closeWatch) m_closeWatch->polled();
  // Up to the first frame-clock cycle: one that runs now has painted the
  // last frame, and the next cycle, already due after a long paint, would
  // find no new frame and have the next one wait a further refresh.
  uint64_t ticks = m_ticks;
  while (m_ticks == ticks && gtk_events_pending()) gtk_main_iteration_do(FALSE);
  input.insert(input.end(), m_input.begin(), m_input.end());
  m_input.clear();
  return m_open;
}

void JMGtkWindow::setCloseHandler(std::function<void()> handler) {
  m_closeWatch.reset();
  m_onClose = handler;
  if (!m_onClose || !m_window) return;
#ifdef GDK_WINDOWING_X11
  GdkWindow* window = gtk_widget_get_window(m_window);
  GdkDisplay* display = gtk_widget_get_display(m_window);
  if (window && GDK_IS_X11_DISPLAY(display))
    m_closeWatch = std::make_unique<JMHungCloseWatch>(gdk_x11_display_get_xdisplay(display),
                                                      gdk_x11_window_get_xid(window),
                                                      std::move(handler));
#endif
}

int JMGtkWindow::onDelete(GtkWidget*, void*, JMGtkWindow* self) {
  self->m_open = false;
  if (self->m_onClose) self->m_onClose();
  return TRUE; // the window goes with this object
}

int JMGtkWindow::onFocus(GtkWidget*, void* event, JMGtkWindow* self) {
  bool in = reinterpret_cast<GdkEventFocus*>(event)->in != 0;
  if (!in) {
    self->cancelTouches();
    std::vector<JMKeyRecord> released;
    self->m_keyboard.releaseAll(released);
    self->queue(released);
  }
  if (self->m_onActive) self->m_onActive(in);
  return FALSE;
}

// The screen's work area (without panels) less room for the window
// manager's frame: the first window and every turn stay on screen.
void JMGtkWindow::fitToWorkArea(int32_t& width, int32_t& height) const {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  GdkWindow* shown = m_window ? gtk_widget_get_window(m_window) : nullptr;
  GdkMonitor* monitor = shown ? gdk_display_get_monitor_at_window(display, shown)
                              : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  JMLetterbox::shrinkToFit(width, height, area.width - kFrameRoom, area.height - kFrameRoom);
}

// The game view takes no focus of its own: keys are the game's while no
// other widget (a native text box, a page) holds the window's focus.
bool JMGtkWindow::gameHasKeys() const {
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(m_window));
  return !focus || focus == m_area;
}

void JMGtkWindow::takeKeysBack() {
  if (!gameHasKeys()) gtk_window_set_focus(GTK_WINDOW(m_window), nullptr);
}

// Runs before GTK hands the key to the focused widget. A key the game got
// down is released to it wherever the focus has gone since.
int JMGtkWindow::onKey(GtkWidget*, void* raw, JMGtkWindow* self) {
  const auto& event = *reinterpret_cast<GdkEventKey*>(raw);
  bool press = event.type == GDK_KEY_PRESS;
  if (event.keyval == GDK_KEY_F11) {
    if (!press) return TRUE;
    if (self->m_fullscreen) gtk_window_unfullscreen(GTK_WINDOW(self->m_window));
    else gtk_window_fullscreen(GTK_WINDOW(self->m_window));
    return TRUE;
  }
  std::vector<JMKeyRecord> records;
  if (!press) {
    bool held = self->m_keyboard.holds(event);
    self->m_keyboard.release(event, records);
    self->queue(records);
    return held && self->gameHasKeys();
  }
  if (!self->gameHasKeys()) return FALSE;
  self->m_keyboard.press(event, records);
  self->queue(records);
  return TRUE;
}

int JMGtkWindow::onWindowState(GtkWidget*, void* event, JMGtkWindow* self) {
  auto* state = reinterpret_cast<GdkEventWindowState*>(event);
  bool fullscreen = (state->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  if (fullscreen != self->m_fullscreen) {
    self->m_fullscreen = fullscreen;
    if (self->m_onFullscreen) self->m_onFullscreen(fullscreen);
  }
  bool minimised = (state->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  if (minimised != self->m_minimised) {
    self->m_minimised = minimised;
    if (self->m_onBackground) self->m_onBackground(minimised);
  }
  return FALSE;
}

int JMGtkWindow::onEvent(GtkWidget*, void* raw, JMGtkWindow* self) {
  GdkEvent* event = static_cast<GdkEvent*>(raw);
  // A press on the game takes the keys back from a native text box, as a
  // click beside a browser's input blurs it.
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_TOUCH_BEGIN) self->takeKeysBack();
  switch (event->type) {
  case GDK_BUTTON_PRESS:
  case GDK_BUTTON_RELEASE:
    self->mouseEvent(event->type, event->button.x, event->button.y, event->button.button);
    return TRUE;
  case GDK_MOTION_NOTIFY:
    self->mouseEvent(event->type, event->motion.x, event->motion.y, 0);
    return TRUE;
  case GDK_TOUCH_BEGIN:
  case GDK_TOUCH_UPDATE:
  case GDK_TOUCH_END:
  case GDK_TOUCH_CANCEL:
    self->touchEvent(event->type, event->touch.sequence, event->touch.x, event->touch.y);
    return TRUE;
  case GDK_SCROLL:
    self->wheelRecord(&event->scroll);
    return TRUE;
  default:
    return FALSE;
  }
}

namespace {

// GDK numbers buttons 1 left, 2 middle, 3 right, 8 and 9 the side ones; a
// browser numbers them 0 left, 1 middle, 2 right, 3 back, 4 forward, and
// its "buttons" bits are 1 left, 4 middle, 2 right, 8 back, 16 forward.
int32_t browserButton(unsigned gdkButton) {
  switch (gdkButton) {
  case 1: return 0;
  case 2: return 1;
  case 3: return 2;
  case 8: return 3;
  case 9: return 4;
  default: return -1;
  }
}

int32_t browserButtonBit(int32_t button) {
  static const int32_t kBits[] = {1, 4, 2, 8, 16};
  return button >= 0 && button <= 4 ? kBits[button] : 0;
}

// GTK's touch sequences are small numbers cast to pointers; the mouse
// needs a key none of them takes.
constexpr uint64_t kMouseKey = UINT64_MAX;

} // namespace

void JMGtkWindow::mouseRecord(int type, double x, double y, unsigned gdkButton) {
  auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
  if (type == GDK_MOTION_NOTIFY) {
    m_input.push_back(JMMouseRecord{kMouseMove, ix, iy, 0, m_buttons});
    return;
  }
  int32_t button = browserButton(gdkButton);
  if (button < 0 || (type != GDK_BUTTON_PRESS && type != GDK_BUTTON_RELEASE)) return;
  bool down = type == GDK_BUTTON_PRESS;
  if (down) m_buttons |= browserButtonBit(button);
  else m_buttons &= ~browserButtonBit(button);
  m_input.push_back(JMMouseRecord{down ? kMouseDown : kMouseUp, ix, iy, button, m_buttons});
}

// A desktop browser's wheel: a notch is 100 pixels down (or across with the
// horizontal wheel), a touchpad's smooth scroll in proportion.
void JMGtkWindow::wheelRecord(const void* raw) {
  const auto& scroll = *static_cast<const GdkEventScroll*>(raw);
  constexpr double kNotchPixels = 100;
  double across = 0, down = 0;
  switch (scroll.direction) {
  case GDK_SCROLL_UP: down = -1; break;
  case GDK_SCROLL_DOWN: down = 1; break;
  case GDK_SCROLL_LEFT: across = -1; break;
  case GDK_SCROLL_RIGHT: across = 1; break;
  case GDK_SCROLL_SMOOTH:
    across = scroll.delta_x;
    down = scroll.delta_y;
    break;
  }
  double x = 0, y = 0;
  letterbox().toGame(scroll.x * m_scale, scroll.y * m_scale, x, y);
  m_input.push_back(JMMouseRecord{kMouseWheel, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                  static_cast<int32_t>(std::lround(across * kNotchPixels)),
                                  static_cast<int32_t>(std::lround(down * kNotchPixels))});
}

void JMGtkWindow::mouseEvent(int type, double viewX, double viewY, unsigned button) {
  double x = 0, y = 0;
  letterbox().toGame(viewX * m_scale, viewY * m_scale, x, y);
  mouseRecord(type, x, y, button);
  if (type != GDK_MOTION_NOTIFY && button != 1) return;
  if (type == GDK_BUTTON_PRESS) pointerEvent(GDK_TOUCH_BEGIN, kMouseKey, x, y);
  else if (type == GDK_BUTTON_RELEASE) pointerEvent(GDK_TOUCH_END, kMouseKey, x, y);
  else if (type == GDK_MOTION_NOTIFY) pointerEvent(GDK_TOUCH_UPDATE, kMouseKey, x, y);
}

void JMGtkWindow::touchEvent(int type, GdkEventSequence* sequence, double viewX, double viewY) {
  double x = 0, y = 0;
  letterbox().toGame(viewX * m_scale, viewY * m_scale, x, y);
  pointerEvent(type, reinterpret_cast<uintptr_t>(sequence), x, y);
}

// GTK reports one finger an event; the tracker is given every finger down,
// the changed one with its new phase and place.
void JMGtkWindow::pointerEvent(int type, uint64_t key, double x, double y) {
  auto at = std::find_if(m_down.begin(), m_down.end(),
                         [key](const JMTouchTracker::Touch& t) { return t.key == key; });
  bool known = at != m_down.end();
  if (type == GDK_TOUCH_BEGIN ? known : !known) return;
  // Taken before a finger that ends gives up its id.
  int32_t mouseId = m_tracker.idOf(kMouseKey);
  for (auto& touch : m_down) touch.phase = JMTouchTracker::kStationary;
  JMTouchTracker::Touch changed{key, static_cast<int32_t>(x), static_cast<int32_t>(y),
                                JMTouchTracker::kBegan};
  std::vector<JMRawTouches> records;
  if (type == GDK_TOUCH_BEGIN) {
    m_down.push_back(changed);
    records = m_tracker.began(m_down);
    // An eleventh finger got no slot and is left out from now on.
    if (!m_tracker.tracks(key)) m_down.pop_back();
  } else if (type == GDK_TOUCH_UPDATE) {
    changed.phase = JMTouchTracker::kMoved;
    *at = changed;
    records = m_tracker.moved(m_down);
  } else if (type == GDK_TOUCH_END) {
    changed.phase = JMTouchTracker::kEnded;
    *at = changed;
    records = m_tracker.ended(m_down);
    m_down.erase(std::find_if(m_down.begin(), m_down.end(),
                              [key](const JMTouchTracker::Touch& t) { return t.key == key; }));
  } else {
    records = m_tracker.cancelled(m_down);
    m_down.clear();
  }
  queueTouches(records, mouseId >= 0 ? mouseId : m_tracker.idOf(kMouseKey));
}

// Losing the focus ends every finger, as a cancelled gesture does.
void JMGtkWindow::cancelTouches() {
  if (m_down.empty()) return;
  int32_t mouseId = m_tracker.idOf(kMouseKey);
  auto records = m_tracker.cancelled(m_down);
  m_down.clear();
  queueTouches(records, mouseId);
}

void JMGtkWindow::queueTouches(const std::vector<JMRawTouches>& records, int32_t mouseId) {
  for (const auto& record : records) m_input.push_back(JMWindowTouches{record, mouseId});
}

std::vector<unsigned char> JMGtkWindow::readRGBA() {
  makeCurrent();
  return m_default.readRGBA();
}

void JMGtkWindow::waitForPaint() {
  uint64_t painted = m_painted;
  makeCurrent();
  saveEngineState();
  present();
  gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (m_painted == painted && g_get_monotonic_time() < deadline) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(2000);
  }
  gdk_display_sync(gdk_display_get_default());
}

std::vector<unsigned char> JMGtkWindow::windowRGBA() {
  std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
  waitForPaint();
  // The paint leaves GDK's own context current, which shares the engine's
  // textures and buffers but not its vertex arrays and framebuffers: a
  // frame run there (the next one, or the last ones a stop drains) would
  // draw through state that is not the engine's.
  makeCurrent();
  GdkWindow* window = m_area ? gtk_widget_get_window(m_area) : nullptr;
  if (!window) return pixels;
  GtkAllocation at;
  gtk_widget_get_allocation(m_area, &at);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, at.x, at.y, at.width, at.height);
  // GDK reads a GL window through a context of its own and leaves that one
  // current: the engine's next frames would go there, never to the screen.
  makeCurrent();
  if (!shot) return pixels;
  int stride = gdk_pixbuf_get_rowstride(shot);
  int channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* rows = gdk_pixbuf_read_pixels(shot);
  // The game's own pixels: each one's place in the letterboxed picture (in
  // device pixels), in the shot, which GDK takes in device pixels on a
  // high-density screen.
  JMLetterbox box = letterbox();
  int shotWidth = gdk_pixbuf_get_width(shot), shotHeight = gdk_pixbuf_get_height(shot);
  double shotPerDevice = static_cast<double>(shotWidth) / (std::max(1, at.width) * m_scale);
  auto shownAt = [&box, shotPerDevice](int32_t game, double corner, int32_t last) {
    auto pixel = static_cast<int32_t>((corner + (game + 0.5) * box.scale()) * shotPerDevice);
    return static_cast<size_t>(std::clamp(pixel, 0, last));
  };
  for (int32_t y = 0; y < m_height; ++y) {
    size_t row = shownAt(y, box.y(), shotHeight - 1);
    for (int32_t x = 0; x < m_width; ++x) {
      const guchar* from = rows + row * stride + shownAt(x, box.x(), shotWidth - 1) * channels;
      unsigned char* to = pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
      std::memcpy(to, from, 3);
      to[3] = channels == 4 ? from[3] : 255;
    }
  }
  g_object_unref(shot);
  return pixels;
}

} // namespace zelo
