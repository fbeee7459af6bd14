#include "JMPayStatusPoll.h"

namespace zelo {

JMPayStatusPoll::JMPayStatusPoll(Repeat repeat, Send send, std::function<void()> confirmed, int count,
                                 std::function<void()> ended)
    : m_repeat(std::move(repeat)), m_send(std::move(send)), m_confirmed(std::move(confirmed)),
      m_ended(std::move(ended)), m_count(count), m_counter(count), m_self(std::make_shared<JMPayStatusPoll*>(this)) {}

JMPayStatusPoll::~JMPayStatusPoll() { pause(); }

void JMPayStatusPoll::loadTimer() {
  pause();
  m_counter = m_count;
  resume();
}

void JMPayStatusPoll::pause() {
  if (!m_cancel) return;
  std::function<void()> cancel = std::move(m_cancel);
  m_cancel = nullptr;
  cancel();
}

void JMPayStatusPoll::resume() {
  if (m_cancel) return;
  std::weak_ptr<JMPayStatusPoll*> self = m_self;
  // The first tick may run inside m_repeat, so the cancel slot is filled
  // with a placeholder first and a poll that stopped at once stays stopped.
  bool stoppedAlready = false;
  m_cancel = [&stoppedAlready] { stoppedAlready = true; };
  std::function<void()> cancel = m_repeat(kIntervalMs, [self] {
    if (auto alive = self.lock()) (*alive)->tick();
  });
  if (stoppedAlready || !m_cancel) {
    if (cancel) cancel();
    return;
  }
  m_cancel = std::move(cancel);
}

void JMPayStatusPoll::tick() {
  if (m_counter < 0) {
    pause();
    // A copy: the callback may end the poll's owner.
    if (std::function<void()> ended = m_ended) ended();
    return;
  }
  std::weak_ptr<JMPayStatusPoll*> self = m_self;
  m_send([self](bool paid) {
    auto alive = self.lock();
    if (!alive || !paid) return;
    (*alive)->pause();
    if (std::function<void()> confirmed = (*alive)->m_confirmed) confirmed();
  });
  --m_counter;
}

} // namespace zelo
