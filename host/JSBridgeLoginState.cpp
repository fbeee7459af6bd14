/*
 * Decides what a channel logout notification leads to, from flags set by earlier calls. logout()
 * marks the game as told, reLogin() uses up that mark or else turns the next accepted logout into
 * a new login, and logoutResult() reads and resets flags under the same lock.
 */
#include "JSBridgeLoginState.h"

#include <chrono>

namespace zelo {

JSBridgeLoginState::JSBridgeLoginState(std::function<uint64_t()> nowMs) : m_nowMs(std::move(nowMs)) {}

uint64_t JSBridgeLoginState::systemNowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void JSBridgeLoginState::sdkInit() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_logoutReachesGame = true;
}

void JSBridgeLoginState::logout() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_logoutReachesGame = true;
  m_channelLoggedOut = true;
}

void JSBridgeLoginState::expectOwnLogout() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ownLogoutExpected = true;
}

bool JSBridgeLoginState::reLogin() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_channelLoggedOut) {
    m_logoutReachesGame = true;
    m_channelLoggedOut = false;
    return true;
  }
  m_logoutReachesGame = false;
  return false;
}

JSBridgeLoginState::LogoutAction JSBridgeLoginState::logoutResult(int error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  uint64_t now = m_nowMs();
  // The expected notification is this one, whatever else ignores it.
  bool own = m_ownLogoutExpected;
  m_ownLogoutExpected = false;
  // Only a notification that gets past this check starts a new window: after one at 10000, one at
  // 12999 is ignored and one at 13000 is handled, even if others came between.
  if (m_lastLogoutMs != 0 && now - m_lastLogoutMs < 3000) return LogoutAction::Ignore;
  m_lastLogoutMs = now;
  if (own) return LogoutAction::Ignore;
  if (error != 0) return LogoutAction::Failed;
  if (m_logoutReachesGame) return LogoutAction::TellGame;
  // The switch is used up, so a later logout reaches the game again.
  m_logoutReachesGame = true;
  return LogoutAction::LoginAgain;
}

bool JSBridgeLoginState::logoutReachesGame() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_logoutReachesGame;
}

bool JSBridgeLoginState::channelLoggedOut() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_channelLoggedOut;
}

} // namespace zelo
