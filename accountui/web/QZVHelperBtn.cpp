/*
 * Keeps one button on the host's main window in step with a geometry object that decides where it
 * sits and how it looks. Touches and status changes go into m_geometry first; mirror() then copies
 * its alpha, insets and image to the button, and animateTo() or place() moves the centre. A
 * release that counts as a tap opens the user centre through a replaceable opener, which receives
 * a logout callback. The heartbeat runs on the screens' clock beside this and can put a stop
 * window over everything. Timers, GTK handlers and callbacks all point back at the button, so the
 * destructor and m_alive must cut them off.
 */
#include "QZVHelperBtn.h"

#include "BXGameOverView.h"
#include "BXScreenHost.h"
#include "BXScreenRegistry.h"
#include "JMAccountPlatform.h"
#include "JMLog.h"
#include "QZVWindowManager.h"
#include "UIImage.h"
#include "UIViewController.h"

#include <algorithm>

namespace zelo {

namespace {

using Geometry = JMHelperBtnGeometry;

constexpr double kFrameSeconds = 1.0 / 60;

// Never destroyed at exit: GTK and the clock may be gone by then.
QZVHelperBtn*& instance() {
  static QZVHelperBtn* button = nullptr;
  return button;
}

// Presents the tab bar from the top window's root screen.
void presentTabBar(std::function<void()>) {
  auto tabBar = BXScreenRegistry::shared().instantiate("BXSuTabBarVC", "BXSuTabBarVC");
  UIWindow* top = QZVWindowManager::topWindow();
  UIViewController* root = top ? top->rootViewController() : nullptr;
  if (!tabBar || !root) {
    JM_LOG_WARN("QZVHelperBtn::doShowHelperVC no user centre to show");
    return;
  }
  tabBar->modalPresentationStyle = UIModalPresentationStyle::FullScreen;
  root->presentViewController(tabBar, true);
}

// The reference lets setUserCentreOpener() replace the opener in place; until then it is
// presentTabBar.
QZVHelperBtn::OpenUserCentre& userCentreOpener() {
  static QZVHelperBtn::OpenUserCentre opener = presentTabBar;
  return opener;
}

// Lends the heartbeat its timer: the returned closure holds the timer's id, so the heartbeat can
// cancel it without knowing the clock.
JMHeartbeat::Cancel startRepeating(double first, double every, JMHeartbeat::Tick tick) {
  IUIClock::TimerId id = IUIClock::current().schedule(first, every, std::move(tick));
  return [id] { IUIClock::current().cancel(id); };
}

// The stop is passed on and runs only when the login calls the block, whose JSON is not read.
// Without an account nothing is sent and the stop is not called.
void uploadOnlineTime(JMHeartbeat::Stop stop) {
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (!account) return;
  account->login().doUploadUserOlineTimeBlock([stop](const JMJson&) { stop(); });
}

// A move of the pressed finger, in the coordinates of the button's layer.
gboolean fingerMoved(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto* self = static_cast<QZVHelperBtn*>(data);
  GtkWidget* layer = gtk_widget_get_parent(self->button().widget());
  if (!layer) return TRUE;
  int left = 0;
  int top = 0;
  // Root coordinates are used because the button moves under the finger, which would shift
  // coordinates relative to it. With x_root 500, a window origin at 100 and the layer 20 into that
  // window, x becomes 380.
  gdk_window_get_origin(gtk_widget_get_window(layer), &left, &top);
  GtkAllocation area;
  gtk_widget_get_allocation(layer, &area);
  self->touchMoved(event->x_root - left - area.x, event->y_root - top - area.y);
  return TRUE;
}

// The image scaled to fit the visible part of the button, aspect kept.
UIImage fitted(const std::string& name, double width, double height) {
  UIImage image = UIImage::sdkImageNamed(name.substr(0, name.rfind(".png")));
  if (!image || width <= 0 || height <= 0) return image;
  // The smaller ratio wins so that both sides fit: a 100 by 50 image in a 40 by 40 space gets
  // min(0.4, 0.8) = 0.4 and becomes 40 by 20. The floor of 1 below keeps a very thin image from
  // rounding to a size of 0, which GdkPixbuf cannot scale to.
  double scale = std::min(width / image.size().width, height / image.size().height);
  return UIImage(gdk_pixbuf_scale_simple(image.pixbuf(), std::max(1, static_cast<int>(image.size().width * scale)),
                                         std::max(1, static_cast<int>(image.size().height * scale)),
                                         GDK_INTERP_BILINEAR));
}

} // namespace

QZVHelperBtn* QZVHelperBtn::shared() {
  BXScreenHost& host = BXScreenHost::shared();
  // GTK has cleared m_layerWidget if the layer was destroyed, so a stale button is dropped here
  // before a new one is made on the current main window.
  if (instance() && !instance()->m_layerWidget) discard(); // its window closed
  if (!instance()) {
    if (!host.attached()) return nullptr;
    instance() = new QZVHelperBtn(host.mainWindow().view());
  }
  return instance();
}

void QZVHelperBtn::show() {
  if (QZVHelperBtn* button = shared()) button->m_button.setHidden(false);
}

void QZVHelperBtn::hide() {
  if (QZVHelperBtn* button = shared()) button->m_button.setHidden(true);
}

void QZVHelperBtn::discard() {
  delete instance();
  instance() = nullptr;
}

void QZVHelperBtn::setUserCentreOpener(OpenUserCentre opener) {
  userCentreOpener() = opener ? std::move(opener) : presentTabBar;
}

// The geometry gets at least 1 by 1 even if the host reports no size yet; windowResized() puts in
// the real size later.
QZVHelperBtn::QZVHelperBtn(UIView layer)
    : m_layer(layer), m_geometry(std::max(BXScreenHost::shared().width(), 1), std::max(BXScreenHost::shared().height(), 1)),
      m_heartbeat(startRepeating, uploadOnlineTime, [this] { showGameOver(); }),
      m_alive(std::make_shared<QZVHelperBtn*>(this)) {
  // The geometry keeps the centre while a frame starts at its top left corner, hence half the size
  // is taken off.
  Geometry::Point centre = m_geometry.center();
  m_button = UIButton::create({centre.x - Geometry::kWidth / 2, centre.y - Geometry::kHeight / 2, Geometry::kWidth,
                               Geometry::kHeight});
  GtkWidget* widget = m_button.widget();
  gtk_widget_set_name(widget, "QZVHelperBtn");
  gtk_widget_add_events(widget, GDK_BUTTON_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  // The button handles its own touches: a press only starts one, moves drag
  // it and the release ends both a tap and a drag.
  g_signal_connect(widget, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }),
                   nullptr);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(fingerMoved), this);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                     static_cast<QZVHelperBtn*>(data)->endDo();
                     return TRUE;
                   }),
                   this);
  // Keyboard activation is a tap.
  m_button.addTarget([this] { endDo(); });
  // The handler's id is kept because the layer can outlive the button, and the destructor must
  // then disconnect it.
  m_resizeHandler = g_signal_connect(m_layer.widget(), "size-allocate",
                                     G_CALLBACK(+[](GtkWidget*, GdkRectangle*, gpointer data) {
                                       static_cast<QZVHelperBtn*>(data)->windowResized();
                                     }),
                                     this);
  m_layer.addSubview(m_button);
  m_layerWidget = m_layer.widget();
  g_object_add_weak_pointer(G_OBJECT(m_layerWidget), reinterpret_cast<gpointer*>(&m_layerWidget));
  mirror();
}

QZVHelperBtn::~QZVHelperBtn() {
  // The animation's callback holds a bare this, so it must be cancelled before the members go.
  IUIClock::current().cancel(m_animation);
  m_heartbeat.cancel();
  if (!m_layerWidget) return; // the window and the button went with it
  // Left registered, the weak pointer would make GLib write into this freed object when the layer
  // dies.
  g_object_remove_weak_pointer(G_OBJECT(m_layerWidget), reinterpret_cast<gpointer*>(&m_layerWidget));
  g_signal_handler_disconnect(m_layerWidget, m_resizeHandler);
  m_button.removeFromSuperview();
}

void QZVHelperBtn::startTimer() { m_heartbeat.startTimer(); }

void QZVHelperBtn::setStatus(int status) {
  m_geometry.setStatus(status);
  mirror();
  animateTo(m_geometry.center(), m_geometry.lastMove().seconds);
}

void QZVHelperBtn::touchMoved(double x, double y) {
  Geometry::Move move;
  // False means the geometry asks for no move, so the look and any running animation stay as they
  // are.
  if (!m_geometry.touchMoved(x, y, move)) return;
  mirror();
  animateTo(move.to, move.seconds);
}

void QZVHelperBtn::endDo() {
  // The geometry tells a tap from a drag and settles the resting place; both slide there, but only
  // a tap goes on to the user centre.
  bool tap = m_geometry.endDo();
  mirror();
  animateTo(m_geometry.center(), m_geometry.lastMove().seconds);
  if (tap) doShowHelperVC();
}

void QZVHelperBtn::doShowHelperVC() {
  m_button.setHidden(true);
  // No user centre without a logged-in account.
  JMAccountPlatform* account = BXScreenHost::shared().account();
  if (account && !account->session().loggedIn()) return;
  // The user centre may keep the logout longer than this button lives. The weak pointer expires
  // with m_alive, and the callback then does nothing.
  std::weak_ptr<QZVHelperBtn*> alive = m_alive;
  userCentreOpener()([alive] {
    if (auto self = alive.lock()) (*self)->logoutFromUserCentre();
  });
}

void QZVHelperBtn::logoutFromUserCentre() {
  if (m_failed) m_failed("注销", "-9");
  m_heartbeat.cancel();
}

// The stop gets a window of its own above every other, whose root screen
// takes every touch over the game.
void QZVHelperBtn::showGameOver() {
  // m_gameOver is not cleared once set, so a repeated stop leaves the first window in place.
  if (m_gameOver) return;
  BXScreenHost& host = BXScreenHost::shared();
  CGRect screen{0, 0, static_cast<double>(host.width()), static_cast<double>(host.height())};
  m_gameOverWindow = UIWindow::create(screen, UIWindow::UIWindowLevelAlert + 1000);
  m_gameOverWindow->setFollowsHostSize(true);
  auto holder = std::make_shared<UIViewController>();
  m_gameOverWindow->setRootViewController(holder);
  m_gameOverWindow->makeKeyAndVisible();
  UIView stop = BXGameOverView::initWithFrame(screen);
  holder->view().addSubview(stop);
  m_gameOver = stop.widget();
}

// The window's size is read again from the host, which the layer follows.
void QZVHelperBtn::windowResized() {
  BXScreenHost& host = BXScreenHost::shared();
  double width = host.width();
  double height = host.height();
  if (width <= 0 || height <= 0) return;
  // size-allocate also arrives when the size has not changed; returning here keeps such a signal
  // from making the button jump to its resting place in the middle of a slide.
  if (width == m_geometry.windowWidth() && height == m_geometry.windowHeight()) return;
  m_geometry.setWindowSize(width, height);
  if (m_gameOver) UIView(m_gameOver).setFrame({0, 0, width, height});
  mirror();
  place(m_geometry.center());
}

void QZVHelperBtn::mirror() {
  m_button.setAlpha(m_geometry.alpha());
  Geometry::Insets insets = m_geometry.insets();
  m_button.setImageEdgeInsets({insets.top, insets.left, insets.bottom, insets.right});
  // The image is scaled again only when its name or the sum of the side insets changes. Insets of
  // 20 and 0 give the same key as 0 and 20, since the width left for the image is the same.
  std::string key = m_geometry.image() + "/" + std::to_string(insets.left + insets.right);
  if (key == m_shownImage) return;
  m_shownImage = key;
  m_button.setImage(fitted(m_geometry.image(), Geometry::kWidth - insets.left - insets.right,
                           Geometry::kHeight - insets.top - insets.bottom));
}

// Moves the centre over the duration, in frames of the screens' clock.
void QZVHelperBtn::animateTo(Geometry::Point to, double seconds) {
  IUIClock& clock = IUIClock::current();
  // The old timer goes first, or two animations would pull the button to different places.
  clock.cancel(m_animation);
  m_animation = 0;
  if (seconds <= 0) {
    place(to);
    return;
  }
  // Starting from the centre shown now lets a slide that is redirected halfway go on without a
  // jump.
  CGPoint now = m_button.center();
  Geometry::Point from{now.x, now.y};
  double start = clock.now();
  m_animation = clock.schedule(kFrameSeconds, kFrameSeconds, [this, from, to, start, seconds] {
    // The position follows the elapsed time, not the number of frames, so late frames do not
    // lengthen the slide. Going from x 100 to 40 in 0.3 seconds, 0.15 seconds give part 0.5 and x
    // 70; the cap at 1.0 makes the last frame land on the target.
    double part = std::min((IUIClock::current().now() - start) / seconds, 1.0);
    place({from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part});
    if (part >= 1) {
      IUIClock::current().cancel(m_animation);
      m_animation = 0;
    }
  });
}

void QZVHelperBtn::place(Geometry::Point centre) { m_button.setCenter({centre.x, centre.y}); }

} // namespace zelo
