#include "ZeloAlert.h"

#include "JMLog.h"

namespace zelo {

namespace {
constexpr size_t kTooMuchAlert = 50;
} // namespace

void ZeloAlert::alert(const std::string& text, Kind kind) {
  if (kind == Kind::kTold) writeStderrLine("[alert] " + text);
  if (kind != Kind::kLogLine) ++m_raised;
  m_vSaveInfo.push_back(text);
  if (!m_bShow) showAlert();
  if (m_vSaveInfo.size() >= kTooMuchAlert) JM_LOG_INFO(">>>>Too much alert");
}

void ZeloAlert::showAlert() {
  if (m_vSaveInfo.empty()) return;
  std::string text = std::move(m_vSaveInfo.front());
  m_vSaveInfo.pop_front();
  m_shown.push_back(text);
  m_bShow = true;
  unsigned generation = m_generation;
  m_views->showAlert(text, [this, generation] {
    if (generation != m_generation) return;
    m_bShow = false;
    showAlert();
  });
}

void ZeloAlert::reset() {
  m_bShow = false;
  m_vSaveInfo.clear();
  ++m_generation;
}

} // namespace zelo
