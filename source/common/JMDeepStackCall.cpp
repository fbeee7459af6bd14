#include "JMDeepStackCall.h"

#include "JMLog.h"

#include <pthread.h>

#include <exception>

namespace zelo {

namespace {

struct Call {
  const std::function<void()>* work;
  std::exception_ptr error;
};

void* runCall(void* argument) {
  auto* call = static_cast<Call*>(argument);
  try {
    (*call->work)();
  } catch (...) {
    call->error = std::current_exception();
  }
  return nullptr;
}

} // namespace

bool JMDeepStackCall::run(size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  Call call{&work, nullptr};
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                 pthread_create(&thread, &attributes, runCall, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    JM_LOG_ERROR("JMDeepStackCall::run could not start a thread with a stack of %zu bytes", stackBytes);
    return false;
  }
  pthread_join(thread, nullptr);
  if (call.error) std::rethrow_exception(call.error);
  return true;
}

} // namespace zelo
