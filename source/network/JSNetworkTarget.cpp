/*
 * Holds one process-wide pointer, null until set and not owned, in an atomic that needs no lock.
 */
#include "JSNetworkTarget.h"

#include <atomic>

namespace zelo {
namespace {

std::atomic<IMorixThreadCmdMgr*> currentTarget{nullptr};

} // namespace

IMorixThreadCmdMgr* networkCommandTarget() { return currentTarget.load(); }

void setNetworkCommandTarget(IMorixThreadCmdMgr* target) { currentTarget.store(target); }

} // namespace zelo
