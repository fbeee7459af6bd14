/*
 * Reports online time on a repeating timer and stops when a report's reply says so. Each start
 * takes a new generation number, which ticks and replies carry, so those of an earlier run can be
 * told apart.
 */
#include "JMHeartbeat.h"

#include "JMLog.h"

namespace zelo {

JMHeartbeat::JMHeartbeat(StartRepeating startRepeating, Upload upload, Stop stopped)
    : m_startRepeating(std::move(startRepeating)), m_upload(std::move(upload)), m_stopped(std::move(stopped)),
      m_alive(std::make_shared<JMHeartbeat*>(this)) {}

JMHeartbeat::~JMHeartbeat() { cancel(); }

void JMHeartbeat::startTimer() {
  JM_LOG_INFO("开启定时器");
  cancel();
  unsigned generation = ++m_generation;
  m_counter = 0;
  std::weak_ptr<JMHeartbeat*> alive = m_alive;
  m_cancel = m_startRepeating(0, kIntervalSeconds, [alive, generation] {
    if (auto self = alive.lock()) (*self)->fire(generation);
  });
}

void JMHeartbeat::cancel() {
  if (!m_cancel) return;
  // Emptied before the call, so isRunning is already false if cancelTimer calls back in here.
  Cancel cancelTimer = std::move(m_cancel);
  m_cancel = nullptr;
  cancelTimer();
}

void JMHeartbeat::fire(unsigned generation) {
  if (generation != m_generation || !m_cancel) return;
  if (m_counter > 0) {
    std::weak_ptr<JMHeartbeat*> alive = m_alive;
    m_upload([alive, generation] {
      if (auto self = alive.lock()) (*self)->stop(generation);
    });
  }
  ++m_counter;
}

void JMHeartbeat::stop(unsigned generation) {
  if (generation == m_generation) cancel();
  // Runs even for a reply from an earlier run, which leaves the current timer going.
  if (m_stopped) m_stopped();
}

} // namespace zelo
