#pragma once
// The command target through which the network's script objects post their
// results to the script thread. The script runtime installs its command
// target here when it starts and clears it when it stops; a script object
// takes the target current at its construction.
#include "IMorixThreadCmdMgr.h"

namespace zelo {

// Thread: any.
IMorixThreadCmdMgr* networkCommandTarget();
// Thread: main or script, while no network object is being made.
void setNetworkCommandTarget(IMorixThreadCmdMgr* target);

} // namespace zelo
