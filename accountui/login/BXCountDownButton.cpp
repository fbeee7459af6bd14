/*
 * Drives a button's title from a repeating one-second timer: started with 30, onChange gets 29
 * down to 1, then onFinish gives the title.
 */
#include "BXCountDownButton.h"

namespace zelo {

void BXCountDownButton::startWithSecond(int seconds, std::function<std::string(int)> onChange,
                                        std::function<std::string()> onFinish) {
  m_left = seconds;
  m_timer.schedule(1, true, [this, onChange, onFinish] {
    --m_left;
    if (m_left > 0) {
      m_button.setTitle(onChange(m_left));
      return;
    }
    m_timer.invalidate();
    m_button.setTitle(onFinish());
  });
}

} // namespace zelo
