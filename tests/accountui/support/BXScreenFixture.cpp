/*
 * Builds a window with an overlay over a plain painted area, attaches that overlay to the shared
 * screen host and drives whatever the host shows by widget id. The helpers that change something
 * pump afterwards, alternating GTK events, a size negotiation and the host's main queue, so a test
 * reads settled state. Screens get their time from the manual clock, while waitUntil() limits
 * itself by the real one. Host and installed clock outlive a single fixture, so the destructor has
 * to undo what the constructor attached and installed.
 */
#include "BXScreenFixture.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include "BXLayoutCheck.h"
#include "BXScreenshot.h"
#include "UILabel.h"
#include "UITextField.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdint>

namespace zelo::test {

namespace {
// The cap ends the drain even if handling events keeps queueing new ones; FALSE keeps an iteration
// from blocking when nothing is left.
void runGtk() {
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}
} // namespace

BXScreenFixture::BXScreenFixture(int width, int height) : m_width(width), m_height(height) {
  // Installed before anything is attached or pumped, so code that asks IUIClock during setup
  // already gets manual time.
  IUIClock::install(&m_clock);
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
  gtk_window_set_resizable(GTK_WINDOW(m_window), FALSE);
  m_overlay = gtk_overlay_new();
  GtkWidget* game = gtk_drawing_area_new();
  // A GtkOverlay takes its size from its main child, so this request is what gives the stage its
  // width and height.
  gtk_widget_set_size_request(game, width, height);
  // The unary plus turns the captureless lambda into a plain function pointer, which G_CALLBACK
  // can cast.
  g_signal_connect(game, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) {
                     cairo_set_source_rgb(cr, 0.35, 0.4, 0.45);
                     cairo_paint(cr);
                     return FALSE;
                   }),
                   nullptr);
  gtk_container_add(GTK_CONTAINER(m_overlay), game);
  gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
  gtk_widget_show_all(m_window);
  BXScreenHost::shared().attach(GTK_OVERLAY(m_overlay), width, height, MORIX_BUNDLE_DIR);
  pump();
}

BXScreenFixture::~BXScreenFixture() {
  // The order matters: pump() negotiates the size of m_window, so it has to run before the window
  // is destroyed, and only runGtk() can follow. The clock is uninstalled last because m_clock is a
  // member that dies right after this body, and IUIClock would be left with a dangling pointer.
  m_root.reset();
  BXScreenHost::shared().detach();
  BXScreenHost::shared().setAccount(nullptr);
  pump();
  gtk_widget_destroy(m_window);
  runGtk();
  IUIClock::install(nullptr);
}

// GTK lays out on its frame clock, which under Xvfb may wait for the next
// frame; the window's size negotiation is run here at once so frames and
// pictures are current.
void BXScreenFixture::pump() {
  // One round can make work for the next: a queued task changes widgets, which need layout, which
  // raises events. The loop ends once the queue ran nothing and GTK is idle, or after five rounds
  // if a screen keeps scheduling.
  for (int round = 0; round < 5; ++round) {
    runGtk();
    gtk_container_check_resize(GTK_CONTAINER(m_window));
    if (BXScreenHost::shared().mainQueue().runPending() == 0 && !gtk_events_pending()) break;
  }
}

void BXScreenFixture::advance(double seconds) {
  // Pending work runs first, so a timer it starts counts from the old time; the second pump runs
  // what the fired timers queued.
  pump();
  m_clock.advance(seconds);
  pump();
}

bool BXScreenFixture::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the deadline, so one that already holds succeeds at once.
  // Stepping the clock by 0 gives due timers a chance to fire without moving time.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump();
    m_clock.advance(0);
    g_usleep(2000);
  }
  pump();
  return true;
}

UIView BXScreenFixture::find(const std::string& id) { return UIView(m_overlay).viewWithId(id); }

bool BXScreenFixture::click(const std::string& id) {
  UIView view = find(id);
  if (!view || !GTK_IS_BUTTON(view.widget()) || !gtk_widget_is_sensitive(view.widget())) return false;
  // Emits the signal directly, so a covered or hidden button reacts too; pointerClick() is the one
  // that respects what lies on top.
  gtk_button_clicked(GTK_BUTTON(view.widget()));
  pump();
  return true;
}

bool BXScreenFixture::pointerClick(UIView view, int x, int y) {
  int atX = 0, atY = 0, originX = 0, originY = 0;
  if (!view || !gtk_widget_translate_coordinates(view.widget(), m_window, x, y, &atX, &atY)) return false;
  // The position goes from widget to window to screen: x 10 in a widget 40 from the window's left
  // edge, with the window at 100, is pressed at 150.
  gdk_window_get_origin(gtk_widget_get_window(m_window), &originX, &originY);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XTestFakeMotionEvent(display, -1, originX + atX, originY + atY, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XSync(display, False);
  // The events come back from the display server.
  for (int i = 0; i < 20; ++i) {
    g_usleep(5000);
    pump();
  }
  // True says only that the click was sent; whether a widget took it is for the caller to check.
  return true;
}

bool BXScreenFixture::type(const std::string& id, const std::string& text) {
  UIView view = find(id);
  if (!view || !GTK_IS_ENTRY(view.widget())) return false;
  // Sets the whole text at once and checks only the widget's kind, so an insensitive field is
  // filled as well.
  UITextField(view.widget()).setText(text);
  pump();
  return true;
}

std::string BXScreenFixture::text(const std::string& id) {
  UIView view = find(id);
  // A missing widget and an empty text give the same result here; use find() or visible() to tell
  // them apart.
  if (!view) return {};
  if (GTK_IS_LABEL(view.widget())) return UILabel(view.widget()).text();
  if (GTK_IS_ENTRY(view.widget())) return UITextField(view.widget()).text();
  if (GTK_IS_BUTTON(view.widget())) {
    // A layout's button not yet used as a drawn one keeps its own label.
    if (!g_object_get_data(G_OBJECT(view.widget()), "bx-button")) {
      const char* label = gtk_button_get_label(GTK_BUTTON(view.widget()));
      return label ? label : "";
    }
    return UIButton(view.widget()).currentTitle();
  }
  return {};
}

bool BXScreenFixture::visible(const std::string& id) {
  UIView view = find(id);
  return view && gtk_widget_is_visible(view.widget()) && gtk_widget_get_mapped(view.widget());
}

std::shared_ptr<UIWindow> BXScreenFixture::showInWindow(std::shared_ptr<UIViewController> controller) {
  auto window = UIWindow::create({0, 0, static_cast<double>(m_width), static_cast<double>(m_height)});
  window->setRootViewController(std::move(controller));
  window->makeKeyAndVisible();
  pump();
  return window;
}

UIViewController& BXScreenFixture::root() {
  // Made on first use and kept, so repeated calls present over the same root.
  if (!m_root) {
    m_root = std::make_shared<UIViewController>();
    BXScreenHost::shared().mainWindow().setRootViewController(m_root);
    pump();
  }
  return *m_root;
}

void BXScreenFixture::present(std::shared_ptr<UIViewController> controller, bool animated) {
  root().presentViewController(std::move(controller), animated);
  pump();
}

BXScreenFixture::DrawnColour BXScreenFixture::drawnAt(GtkWidget* widget, int x, int y) {
  int width = gtk_widget_get_allocated_width(widget), height = gtk_widget_get_allocated_height(widget);
  // No real channel is negative, so this value cannot equal a drawn colour.
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // Parts the widget leaves transparent read as 255, 255, 255 instead of the black of a new
  // surface.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  gtk_widget_draw(widget, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // The stride counts bytes, so the row is found on the byte pointer before the cast. A pixel is a
  // native 32-bit value with red above green above blue: 0x336699 gives 51, 102, 153.
  const unsigned char* line = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(line)[x];
  cairo_surface_destroy(surface);
  return {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
}

bool BXScreenFixture::screenshot(const std::string& name) {
  pump();
  // An EXPECT lets the picture be written even when the layout has faults, so they can be looked
  // at.
  EXPECT_EQ(BXLayoutCheck::report(m_overlay), "") << "the layout of " << name;
  return BXScreenshot::writePNG(UIView(m_overlay), std::string(MORIX_SCREENS_DIR) + "/" + name + ".png");
}

} // namespace zelo::test
