#pragma once

namespace zelo {

// The engine clock: milliseconds, with a fractional part, since an
// arbitrary origin on the monotonic clock. Thread: any.
double tmGetCurms();

} // namespace zelo
