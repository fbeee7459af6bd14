#include "JMDeepStackCall.h"

#include "JMLog.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

namespace zelo {

namespace {

// What stays committed at the top of the stack between calls: the pages
// every ordinary call touches, so they are not faulted in again.
constexpr uintptr_t kKeptBytes = uintptr_t{1} << 20;

// A thread with a deep stack that runs the works handed to it, one at a
// time; kept for the life of the process.
class DeepStackThread {
public:
  explicit DeepStackThread(size_t stackBytes) : m_stackBytes(stackBytes), m_owner(getpid()) {}

  bool start() {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    bool started = pthread_attr_setstacksize(&attributes, m_stackBytes) == 0 &&
                   pthread_create(&m_thread, &attributes, &DeepStackThread::entry, this) == 0;
    pthread_attr_destroy(&attributes);
    if (started) pthread_detach(m_thread);
    return started;
  }

  size_t stackBytes() const { return m_stackBytes; }
  // A thread does not survive a fork: the child starts its own.
  bool ownedByThisProcess() const { return m_owner == getpid(); }

  void run(const std::function<void()>& work) {
    std::lock_guard<std::mutex> turn(m_turn);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work = &work;
    m_error = nullptr;
    m_wake.notify_all();
    m_wake.wait(lock, [&] { return m_work == nullptr; });
    if (m_error) std::rethrow_exception(m_error);
  }

  static DeepStackThread* current() { return t_current; }

private:
  static void* entry(void* self) {
    static_cast<DeepStackThread*>(self)->serve();
    return nullptr;
  }

  void serve() {
    t_current = this;
    uintptr_t stackLow = lowestStackAddress();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [&] { return m_work != nullptr; });
      try {
        (*m_work)();
      } catch (...) {
        m_error = std::current_exception();
      }
      releaseDeepPages(stackLow);
      m_work = nullptr;
      m_wake.notify_all();
    }
  }

  static uintptr_t lowestStackAddress() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    return reinterpret_cast<uintptr_t>(low);
  }

  // The pages a deep call reached below the kept top go back to the system.
  static void releaseDeepPages(uintptr_t stackLow) {
    if (stackLow == 0) return;
    char here = 0;
    uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t top = (reinterpret_cast<uintptr_t>(&here) - kKeptBytes) & ~(page - 1);
    uintptr_t low = (stackLow + page - 1) & ~(page - 1);
    if (top > low) madvise(reinterpret_cast<void*>(low), top - low, MADV_DONTNEED);
  }

  static thread_local DeepStackThread* t_current;

  const size_t m_stackBytes;
  const pid_t m_owner;
  pthread_t m_thread{};
  std::mutex m_turn;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  const std::function<void()>* m_work = nullptr;
  std::exception_ptr m_error;
};

thread_local DeepStackThread* DeepStackThread::t_current = nullptr;

// The thread for a stack of stackBytes, started on first use; null when
// none could be started. Never freed: it waits for work until the process
// ends.
DeepStackThread* threadFor(size_t stackBytes) {
  static std::mutex mutex;
  static std::vector<DeepStackThread*>* threads = new std::vector<DeepStackThread*>;
  std::lock_guard<std::mutex> lock(mutex);
  for (DeepStackThread* thread : *threads)
    if (thread->stackBytes() == stackBytes && thread->ownedByThisProcess()) return thread;
  auto* thread = new DeepStackThread(stackBytes);
  if (!thread->start()) {
    delete thread;
    return nullptr;
  }
  threads->push_back(thread);
  return thread;
}

} // namespace

bool JMDeepStackCall::run(size_t stackBytes, const std::function<void()>& work) {
  DeepStackThread* here = DeepStackThread::current();
  if (here && here->stackBytes() >= stackBytes) {
    work();
    return true;
  }
  DeepStackThread* thread = threadFor(stackBytes);
  if (!thread) {
    JM_LOG_ERROR("JMDeepStackCall::run could not start a thread with a stack of %zu bytes", stackBytes);
    return false;
  }
  thread->run(work);
  return true;
}

} // namespace zelo
