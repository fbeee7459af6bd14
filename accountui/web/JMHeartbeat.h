#pragma once
// The online-time heartbeat: a repeating timer whose first firing comes at
// once and only counts, so the first report leaves one interval after the
// start and one leaves every interval after that. A server answer that the
// day's play time is used up cancels the timer and runs the stop. Starting
// again cancels the timer that runs. Thread: main (the timer fires there).
#include <functional>
#include <memory>

namespace zelo {

class JMHeartbeat {
public:
  using Tick = std::function<void()>;
  using Cancel = std::function<void()>;
  // Starts a repeating timer (first firing after firstSeconds, then every
  // intervalSeconds) and answers how to cancel it.
  using StartRepeating = std::function<Cancel(double firstSeconds, double intervalSeconds, Tick tick)>;
  using Stop = std::function<void()>;
  // Sends one report; calls stop when the server answers "time is up".
  using Upload = std::function<void(Stop stop)>;

  static constexpr double kIntervalSeconds = 120;

  JMHeartbeat(StartRepeating startRepeating, Upload upload, Stop stopped);
  ~JMHeartbeat();
  JMHeartbeat(const JMHeartbeat&) = delete;
  JMHeartbeat& operator=(const JMHeartbeat&) = delete;

  void startTimer();
  void cancel();
  bool isRunning() const { return static_cast<bool>(m_cancel); }

private:
  void fire(unsigned generation);
  void stop(unsigned generation);

  StartRepeating m_startRepeating;
  Upload m_upload;
  Stop m_stopped;
  Cancel m_cancel;
  unsigned m_generation = 0;
  unsigned m_counter = 0;
  // Replies that come back after this object is gone find it expired.
  std::shared_ptr<JMHeartbeat*> m_alive;
};

} // namespace zelo
