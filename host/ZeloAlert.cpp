/*
 * Queues alert texts and shows them one at a time. alert() appends a text and starts the display
 * when m_bShow is false; the dismissal callback then calls showAlert() for the next one. reset()
 * raises m_generation, so callbacks that captured an older value do nothing.
 */
#include "ZeloAlert.h"

#include "JMLog.h"

namespace zelo {

namespace {
constexpr size_t kTooMuchAlert = 50;
// Past this many texts the queued ones are no longer kept for repeats.
constexpr size_t kMaxQueuedTexts = 1000;
} // namespace

void ZeloAlert::alert(const std::string& text, Kind kind) {
  if (kind == Kind::kTold) writeAlertLine("[alert] " + text);
  if (kind != Kind::kLogLine) ++m_raised;
  if (kind == Kind::kRepeat && foldRepeat(text)) return;
  if (m_queuedTexts.size() < kMaxQueuedTexts) m_queuedTexts.insert(text);
  m_vSaveInfo.push_back(Waiting{text});
  if (!m_bShow) showAlert();
  bool tooMuch = m_vSaveInfo.size() >= kTooMuchAlert;
  if (tooMuch && !m_tooMuchTold) JM_LOG_INFO(">>>>Too much alert");
  m_tooMuchTold = tooMuch;
}

bool ZeloAlert::foldRepeat(const std::string& text) {
  // Texts stay in the set after dismissal, so a later repeat counts as handled and gets no new
  // alert.
  if (!m_queuedTexts.count(text)) return false;
  for (Waiting& waiting : m_vSaveInfo)
    if (waiting.text == text) ++waiting.count;
  if (m_bShow && m_onScreen.text == text) {
    ++m_onScreen.count;
    // showAlert() pushed this text last, so back() is the entry on screen.
    m_shown.back() = counted(m_onScreen);
    m_views->updateAlert(m_shown.back());
  }
  return true;
}

std::string ZeloAlert::counted(const Waiting& alert) {
  // A count of 3 adds "(came 3 times)" on a line of its own.
  if (alert.count < 2) return alert.text;
  return alert.text + "\n(came " + std::to_string(alert.count) + " times)";
}

void ZeloAlert::showAlert() {
  if (m_vSaveInfo.empty()) return;
  m_onScreen = std::move(m_vSaveInfo.front());
  m_vSaveInfo.pop_front();
  std::string text = counted(m_onScreen);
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
  m_queuedTexts.clear();
  m_tooMuchTold = false;
  ++m_generation;
}

} // namespace zelo
