#pragma once
// The game bridge's channel login states: whether a channel logout reaches
// the game (or opens the login again, an account switch), whether the game
// was already told of a logout, and the 3000 ms window in which a repeated
// logout notification is ignored.
//
// Thread: any; one lock.
#include <cstdint>
#include <functional>
#include <mutex>

namespace zelo {

class JSBridgeLoginState {
public:
  enum class LogoutAction { Ignore, Failed, TellGame, LoginAgain };

  // Wall-clock milliseconds since 1970.
  explicit JSBridgeLoginState(std::function<uint64_t()> nowMs = systemNowMs);

  void sdkInit();
  void logout();
  // The channel was asked to log out with the game told already: its next
  // logout notification is ignored.
  void expectOwnLogout();
  // An account switch: true when the game was told of a logout already, so
  // the login opens at once; false when the channel must log out first.
  bool reLogin();
  LogoutAction logoutResult(int error);

  bool logoutReachesGame() const;
  bool channelLoggedOut() const;
  static uint64_t systemNowMs();

private:
  std::function<uint64_t()> m_nowMs;
  mutable std::mutex m_mutex;
  bool m_logoutReachesGame = false;
  bool m_channelLoggedOut = false;
  uint64_t m_lastLogoutMs = 0;
  bool m_ownLogoutExpected = false;
};

} // namespace zelo
