#pragma once
// The base every bound class names first.
#include "JSObjBaseJSC.h"

namespace zelo {

class JsObjBase : public JSObjBaseJSC {};

} // namespace zelo
