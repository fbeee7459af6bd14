#pragma once
// The SMS-code button of the phone panels: disabled with "剩余%d秒" while a
// 30-second count-down runs after a code was sent, "重新获取" when it ends,
// "获取验证码" again after a failed request. The owner ticks it once a
// second from the screen clock. Thread: main.
#include <functional>
#include <string>

namespace zelo {

class BXSuCodeCountDown {
public:
  static constexpr int kSeconds = 30;
  using Apply = std::function<void(const std::string& title, bool enabled)>;

  explicit BXSuCodeCountDown(Apply apply) : m_apply(std::move(apply)) {}

  void codeSent();
  void codeFailed();
  // One second passed; true while the count-down still runs.
  bool tick();
  bool running() const { return m_left > 0; }

private:
  static std::string remaining(int seconds);

  Apply m_apply;
  int m_left = 0;
};

} // namespace zelo
