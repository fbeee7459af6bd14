#pragma once
// The native classes the Linux host offers to scripts through the
// reflection bridge: "ZeloToast" (showWithText:) and the launch overlay's
// operations of "JSBridge" (hideSplash, setTips:, setFontColor:, bgColor:,
// loading:, showTextInfo:), and "MorixPage" (shown), the browser layer's
// word that the page has loaded and shown a frame. Each call returns at
// once on the script thread and carries its work to the main thread.
#include "INativeViews.h"
#include "MainThreadBridge.h"
#include "Reflection.h"

#include <functional>

namespace zelo {

// views is asked on the main thread, when the work runs.
void registerNativeClasses(Reflection& reflection, MainThreadBridge& bridge,
                           std::function<INativeViews&()> views);

} // namespace zelo
