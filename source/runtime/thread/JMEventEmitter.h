#pragma once
// Per-id listener lists. A listener registered with a worker thread runs as
// a task posted to that worker; any other runs on the emitting thread. The
// lock is held only to register and to copy a list, never while a listener
// runs, so a listener may register listeners.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "JMEventBase.h"

namespace zelo {

class JMWorkerThread;

class JMEventEmitter {
public:
  using Listener = std::function<void(std::shared_ptr<JMEventBase>)>;

  explicit JMEventEmitter(int slotCount = 0);
  virtual ~JMEventEmitter();
  JMEventEmitter(const JMEventEmitter&) = delete;
  JMEventEmitter& operator=(const JMEventEmitter&) = delete;

  // Thread: any. An id outside the slots writes "监听错误的对象" to standard
  // output and throws the int -1.
  void on(int eventId, Listener listener, JMWorkerThread* thread = nullptr);
  // Thread: any. True when the event's slot had a listener; an id outside
  // the slots throws the int -1.
  bool emit(std::shared_ptr<JMEventBase> event);

protected:
  // Thread: the owner, before any registration.
  void setSlotCount(int slotCount);

private:
  using Registration = std::pair<Listener, JMWorkerThread*>;

  std::vector<std::vector<Registration>> m_slots;
  std::recursive_mutex m_mutex;
};

} // namespace zelo
