/*
 * Puts the program's own GTK pieces over the game view and adjusts the window around it. Alerts
 * are built here as two overlay children, a cover that swallows pointer input and the alert
 * itself, and both go when OK is clicked. Toasts and the launch screen are handed to ZeloToast and
 * LaunchView. The title, fullscreen and cursor calls look up the top-level window each time and do
 * nothing while there is none. m_alertMessage is the one pointer kept into an alert, and GLib
 * clears it when the label is destroyed.
 */
#include "JMGtkViews.h"

#include "ZeloToast.h"

namespace zelo {

namespace {
const char* kAlertCss =
    "frame.alert { background-color: #f2f2f2; border-radius: 8px; padding: 12px; }"
    "frame.alert label { color: #000000; }";

constexpr int kAlertMinWidth = 270;

// What the OK handler needs. It belongs to the "clicked" connection and is deleted with it, so an
// alert destroyed without a click frees it too.
struct Dismissal {
  std::function<void()> dismissed;
  GtkWidget* alert;
  GtkWidget* cover;
};

// A clear widget over the whole game view that takes every press, release,
// move, wheel turn and touch beside the alert, as the alert takes the keys.
GtkWidget* inputCover() {
  GtkWidget* cover = gtk_event_box_new();
  gtk_widget_set_name(cover, "ZeloAlertCover");
  // Without a visible window the event box paints nothing, so the game stays in view, yet it still
  // receives the events asked for below.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(cover), FALSE);
  gtk_widget_add_events(cover, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                   GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_TOUCH_MASK);
  // TRUE ends the handling of each event here, so it does not travel on to the widgets that hold
  // the cover.
  for (const char* name : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event",
                           "touch-event"})
    g_signal_connect(cover, name, G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }), nullptr);
  return cover;
}
} // namespace

JMGtkViews::JMGtkViews(GtkOverlay* overlay, int viewWidth, int viewHeight,
                       const std::string& bundleDir)
    : m_overlay(overlay), m_width(viewWidth), m_height(viewHeight),
      m_launchView(std::make_unique<LaunchView>(overlay, bundleDir + "/ui/LaunchScreen.ui")) {}

// The label may outlive this object; dropping the weak pointer keeps GLib from writing into the
// freed member later.
JMGtkViews::~JMGtkViews() { watchAlertMessage(nullptr); }

void JMGtkViews::watchAlertMessage(GtkWidget* message) {
  auto* slot = reinterpret_cast<gpointer*>(&m_alertMessage);
  // The old label must be released before the slot is reused. Otherwise its destruction would
  // clear the slot while it already points to the new alert's label, and updateAlert() would stop
  // working for that one.
  if (m_alertMessage) g_object_remove_weak_pointer(G_OBJECT(m_alertMessage), slot);
  m_alertMessage = message;
  if (m_alertMessage) g_object_add_weak_pointer(G_OBJECT(m_alertMessage), slot);
}

void JMGtkViews::updateAlert(const std::string& text) {
  if (m_alertMessage) gtk_label_set_text(GTK_LABEL(m_alertMessage), text.c_str());
}

void JMGtkViews::showAlert(const std::string& text, std::function<void()> dismissed) {
  GtkWidget* alert = gtk_frame_new(nullptr);
  gtk_widget_set_name(alert, "ZeloAlert");
  gtk_style_context_add_class(gtk_widget_get_style_context(alert), "alert");
  // The style is added for the whole screen, so once per process is enough; repeating it with
  // every alert would pile up providers. The screen holds its own reference, which is why ours is
  // given back.
  static bool styled = false;
  if (!styled) {
    styled = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, kAlertCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  GtkWidget* title = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(title), "<b>alert</b>");
  GtkWidget* message = gtk_label_new(text.c_str());
  gtk_widget_set_name(message, "message");
  gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(message), 40);
  // From here updateAlert() changes this alert's text; an earlier alert still on screen keeps the
  // text it has.
  watchAlertMessage(message);
  GtkWidget* ok = gtk_button_new_with_label("OK");
  gtk_widget_set_name(ok, "OK");
  gtk_box_pack_start(GTK_BOX(box), title, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), message, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), ok, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(alert), box);
  // A short message would leave the alert as narrow as its words; it is
  // a phone alert's width at least and grows with longer texts.
  gtk_widget_set_size_request(alert, kAlertMinWidth, -1);
  gtk_label_set_justify(GTK_LABEL(message), GTK_JUSTIFY_CENTER);
  gtk_widget_set_halign(alert, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(alert, GTK_ALIGN_CENTER);
  GtkWidget* cover = inputCover();
  auto* dismissal = new Dismissal{std::move(dismissed), alert, cover};
  g_signal_connect_data(ok, "clicked", G_CALLBACK(+[](GtkButton*, Dismissal* d) {
                          // Both widgets go before the callback runs, so it may show another alert
                          // at once. Destroying the alert also destroys the clicked button, but
                          // GLib holds the closure while its handler runs, so d stays valid until
                          // the return.
                          gtk_widget_destroy(d->alert);
                          gtk_widget_destroy(d->cover);
                          if (d->dismissed) d->dismissed();
                        }),
                        dismissal, +[](gpointer d, GClosure*) { delete static_cast<Dismissal*>(d); },
                        GConnectFlags(0));
  // Later overlay children lie above earlier ones: the cover goes in first so that it blocks the
  // game but not the OK button.
  gtk_overlay_add_overlay(m_overlay, cover);
  gtk_overlay_add_overlay(m_overlay, alert);
  gtk_widget_show_all(cover);
  gtk_widget_show_all(alert);
  // The alert takes the keys as its cover takes the pointer: none reaches
  // the game while it is up, and Enter closes it.
  gtk_widget_set_can_default(ok, TRUE);
  gtk_widget_grab_focus(ok);
}

void JMGtkViews::showToast(const std::string& text) {
  ZeloToast::showWithText(m_overlay, m_width, m_height, text);
}

void JMGtkViews::setLaunchTips(const std::vector<std::string>& tips) { m_launchView->setTips(tips); }
void JMGtkViews::setLaunchPercent(int64_t percent) { m_launchView->setPercent(percent); }
void JMGtkViews::setLaunchFontColor(const std::string& hex) { m_launchView->setFontColor(hex); }
void JMGtkViews::setLaunchBackgroundColor(const std::string& hex) {
  m_launchView->setBackgroundColor(hex);
}
void JMGtkViews::showLaunchText(bool show) { m_launchView->showTextInfo(show); }
void JMGtkViews::hideLaunch() { m_launchView->hide(); }

GtkWindow* JMGtkViews::window() const {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(m_overlay));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void JMGtkViews::setWindowTitle(const std::string& title) {
  GtkWindow* shown = window();
  if (!shown) return;
  // The window's title is remembered before it is first replaced, so that an empty title can bring
  // it back.
  if (m_programTitle.empty()) m_programTitle = gtk_window_get_title(shown) ? gtk_window_get_title(shown) : "";
  gtk_window_set_title(shown, title.empty() ? m_programTitle.c_str() : title.c_str());
}

void JMGtkViews::setFullscreen(bool on) {
  if (GtkWindow* shown = window()) on ? gtk_window_fullscreen(shown) : gtk_window_unfullscreen(shown);
}

// GDK knows the cursors by the page's own names; one the theme lacks is
// the default arrow.
void JMGtkViews::setCursor(const std::string& name) {
  GtkWindow* shown = window();
  GdkWindow* drawn = shown ? gtk_widget_get_window(GTK_WIDGET(shown)) : nullptr;
  // Before the window is realized there is no GdkWindow to set a cursor on. m_cursor is left alone
  // in that case, so the same name still takes effect when it is asked for again later.
  if (!drawn || name == m_cursor) return;
  m_cursor = name;
  // A null cursor means the default one. It also comes back for a name GDK cannot find, hence the
  // check before the unref; the GdkWindow keeps its own reference to a real one.
  GdkCursor* cursor = name.empty() || name == "auto" || name == "default"
                          ? nullptr
                          : gdk_cursor_new_from_name(gdk_window_get_display(drawn), name.c_str());
  gdk_window_set_cursor(drawn, cursor);
  if (cursor) g_object_unref(cursor);
}

} // namespace zelo
