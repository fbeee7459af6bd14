/*
 * Keeps one data-thread pointer per thread and names the calling thread.
 */
#include "JMThreadIdentity.h"

#include "JMLiveThreads.h"

#include <pthread.h>

namespace zelo {

namespace {
thread_local void* t_currentDataThread = nullptr;
} // namespace

void* currentDataThread() { return t_currentDataThread; }

void setCurrentDataThread(void* dataThread) { t_currentDataThread = dataThread; }

void nameCurrentThread(const std::string& name) {
  // pthread_setname_np rejects a longer name outright and would set none.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  JMLiveThreads::enter(name);
}

} // namespace zelo
