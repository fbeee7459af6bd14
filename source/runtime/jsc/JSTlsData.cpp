#include "JSTlsData.h"

#include "JSThreadState.h"

namespace zelo {

__TlsData& __TlsData::GetInstance() {
  static __TlsData instance;
  return instance;
}

void __TlsData::setContext(JSGlobalContextRef context) { jsThreadState().context = context; }

JSGlobalContextRef __TlsData::context() const { return jsThreadState().context; }

JSGlobalContextRef currentJSContext() { return jsThreadState().context; }

} // namespace zelo
