#include "JSTlsData.h"

#include "JSDeferredRelease.h"
#include "JSThreadState.h"

namespace zelo {

__TlsData& __TlsData::GetInstance() {
  static __TlsData instance;
  return instance;
}

void __TlsData::setContext(JSGlobalContextRef context) {
  JSThreadState& state = jsThreadState();
  // Releases that waited for the old context are done while it still lives;
  // none may reach another context.
  if (state.context != context) {
    JSDeferredRelease::drain();
    state.deferredUnprotects.clear();
  }
  state.context = context;
}

JSGlobalContextRef __TlsData::context() const { return jsThreadState().context; }

JSGlobalContextRef currentJSContext() { return jsThreadState().context; }

} // namespace zelo
