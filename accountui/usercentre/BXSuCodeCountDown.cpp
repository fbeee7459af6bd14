/*
 * Counts m_left down and pushes each new title and enabled state through m_apply: codeSent shows
 * 30, the first tick 29, and the 30th enables the button and returns false.
 */
#include "BXSuCodeCountDown.h"

namespace zelo {

std::string BXSuCodeCountDown::remaining(int seconds) { return "剩余" + std::to_string(seconds) + "秒"; }

void BXSuCodeCountDown::codeSent() {
  m_left = kSeconds;
  m_apply(remaining(m_left), false);
}

void BXSuCodeCountDown::codeFailed() {
  m_left = 0;
  m_apply("获取验证码", true);
}

bool BXSuCodeCountDown::tick() {
  // Ticks that come when nothing is running leave the button's title alone.
  if (m_left <= 0) return false;
  if (--m_left > 0) {
    m_apply(remaining(m_left), false);
    return true;
  }
  m_apply("重新获取", true);
  return false;
}

} // namespace zelo
