#pragma once
// Thread mode 1: no thread of its own. The context lives on the main thread
// and the render frame calls runOnce there.
#include "JSContextHolder.h"
#include "JSThreadInterface.h"

#include <mutex>
#include <vector>

namespace zelo {

class JSSingleThread : public JSThreadInterface {
public:
  ~JSSingleThread() override;

  void post(std::function<void()> task) override; // Thread: any
  void on(int type, Listener listener, JMWorkerThread* thread) override;
  void start() override;
  void stop() override;
  void initContext(int debugPort) override;
  void releaseContext() override;
  void setLoopFunc(std::function<bool()> loop) override { m_loop = std::move(loop); }
  JMWorkerThread* getThread() override { return nullptr; }
  bool runOnce() override;
  void clearTasks() override;

private:
  JSContextHolder m_holder;
  Listener m_onStart;
  Listener m_onStop;
  std::vector<std::function<void()>> m_tasks;
  std::mutex m_mutex;
  std::function<bool()> m_loop;
};

} // namespace zelo
