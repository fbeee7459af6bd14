#pragma once
// The liveness token of a script-bound object that awaits a result: the
// object holds the shared pointer, every task posted for it holds a weak
// one and does nothing once the object (and so the token) is gone.
#include <memory>

namespace zelo {

using JSCallbackRef = std::shared_ptr<int>;
using JSCallbackWeakRef = std::weak_ptr<int>;

// Thread: script.
inline JSCallbackRef makeCallbackRef() { return std::make_shared<int>(0); }

} // namespace zelo
