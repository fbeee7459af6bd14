#pragma once
// The floating helper button: one for the whole program, above the game on
// the application's own window (so it never goes away with a closing
// screen window). It docks half hidden at the nearest edge, stays fully
// shown away from the edges, opens the user centre when tapped, and carries
// the online-time heartbeat that may cover the game with the anti-addiction
// stop. Created on first use (the login window's first hide) and shown
// after each login. Thread: main.
#include "JMHeartbeat.h"
#include "JMHelperBtnGeometry.h"
#include "IUIClock.h"
#include "LoginResult.h"
#include "UIButton.h"
#include "UIWindow.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

namespace zelo {

class QZVHelperBtn {
public:
  using Failed = std::function<void(const std::string& message, const std::string& code)>;
  // Presents the user centre over the top window; the logout runs when the
  // player logs out from it.
  using OpenUserCentre = std::function<void(std::function<void()> logout)>;

  // The single button; none while the screens have no host window.
  static QZVHelperBtn* shared();
  static void show();
  static void hide();
  // The window that carried the button is gone: the next use makes a new one.
  static void discard();

  // What opens the user centre on a tap. By default the tab bar
  // "BXSuTabBarVC" of the screens' registry is presented full-screen from
  // the top window's root screen; whoever wires the tab bar's logout sets
  // an opener that hands it the logout (nullptr: back to the default).
  static void setUserCentreOpener(OpenUserCentre opener);

  QZVHelperBtn(const QZVHelperBtn&) = delete;
  QZVHelperBtn& operator=(const QZVHelperBtn&) = delete;
  ~QZVHelperBtn();

  // Starts the heartbeat, stopping one that runs.
  void startTimer();
  void cancelTimer() { m_heartbeat.cancel(); }
  bool isTimerRunning() const { return m_heartbeat.isRunning(); }

  void setStatus(int status);
  // The finger's move to (x, y) on the top window, and its release.
  void touchMoved(double x, double y);
  void endDo();

  // The user centre's logout: reports "注销" with "-9" to the failure
  // callback and stops the heartbeat.
  void logoutFromUserCentre();

  void setFailedBlock(Failed failed) { m_failed = std::move(failed); }
  void setLoginData(const LoginResult& login) { m_loginData = login; }
  const LoginResult& loginData() const { return m_loginData; }

  UIButton button() const { return m_button; }
  const JMHelperBtnGeometry& geometry() const { return m_geometry; }
  // The anti-addiction stop once shown, else none.
  GtkWidget* gameOverView() const { return m_gameOver; }
  UIWindow* gameOverWindow() const { return m_gameOverWindow.get(); }

private:
  explicit QZVHelperBtn(UIView layer);

  void doShowHelperVC();
  void showGameOver();
  void windowResized();
  void mirror();
  void animateTo(JMHelperBtnGeometry::Point to, double seconds);
  void place(JMHelperBtnGeometry::Point centre);

  UIView m_layer;
  // Cleared by GTK when the layer is destroyed.
  GtkWidget* m_layerWidget = nullptr;
  UIButton m_button;
  JMHelperBtnGeometry m_geometry;
  JMHeartbeat m_heartbeat;
  Failed m_failed;
  LoginResult m_loginData;
  GtkWidget* m_gameOver = nullptr;
  // The stop's own window above every other: it outlives any screen window.
  std::shared_ptr<UIWindow> m_gameOverWindow;
  IUIClock::TimerId m_animation = 0;
  gulong m_resizeHandler = 0;
  std::string m_shownImage;
  std::shared_ptr<QZVHelperBtn*> m_alive;
};

} // namespace zelo
