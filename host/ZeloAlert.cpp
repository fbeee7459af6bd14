#include "ZeloAlert.h"

#include "JMLog.h"

#include <cstdio>

namespace zelo {

namespace {
constexpr size_t kTooMuchAlert = 50;
} // namespace

void ZeloAlert::alert(const std::string& text) {
  m_queue.push_back(text);
  // Standard error is never "on screen", so each text is shown and
  // dismissed at once, in posting order.
  showAlert();
  if (m_queue.size() >= kTooMuchAlert) JM_LOG_INFO(">>>>Too much alert");
}

void ZeloAlert::showAlert() {
  while (!m_queue.empty()) {
    std::string text = std::move(m_queue.front());
    m_queue.erase(m_queue.begin());
    fprintf(stderr, "[alert] %s\n", text.c_str());
    m_shown.push_back(std::move(text));
  }
}

void ZeloAlert::reset() { m_queue.clear(); }

} // namespace zelo
