#pragma once
// The status poll of a payment: asks the account server every 2 s, first at
// once, whether the order was paid; at most count + 1 requests (31 by
// default), then it stops itself at the tick after the last one and says
// so through ended. It asks about the order the flow created, not about the
// user's payments in general. Thread: main.
#include <functional>
#include <memory>

namespace zelo {

class JMPayStatusPoll {
public:
  // Calls tick every interval, first at once; the answer cancels it.
  using Repeat = std::function<std::function<void()>(unsigned intervalMs, std::function<void()> tick)>;
  // Sends one status request; answered(true) when the server says paid.
  using Send = std::function<void(std::function<void(bool paid)> answered)>;

  static constexpr unsigned kIntervalMs = 2000;
  static constexpr int kFirstCount = 30;

  JMPayStatusPoll(Repeat repeat, Send send, std::function<void()> confirmed, int count = kFirstCount,
                  std::function<void()> ended = {});
  ~JMPayStatusPoll();
  JMPayStatusPoll(const JMPayStatusPoll&) = delete;
  JMPayStatusPoll& operator=(const JMPayStatusPoll&) = delete;

  // Starts over: a running poll is cancelled and the count set again.
  void loadTimer();
  // Stops the timer; resume starts it again with the count where it was.
  void pause();
  void resume();
  bool running() const { return static_cast<bool>(m_cancel); }
  int counter() const { return m_counter; }

private:
  void tick();

  Repeat m_repeat;
  Send m_send;
  std::function<void()> m_confirmed;
  std::function<void()> m_ended;
  std::function<void()> m_cancel;
  int m_count;
  int m_counter;
  // Replies that arrive after the poll is gone find this expired.
  std::shared_ptr<JMPayStatusPoll*> m_self;
};

} // namespace zelo
