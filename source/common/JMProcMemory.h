#pragma once
// Memory figures of this machine and process, read from /proc.
#include <cstdint>

namespace zelo {

// Thread: any. Kilobytes; INT64_MAX when the figure cannot be read.
int64_t procTotalMemKB();
int64_t procUsedMemKB();
int64_t procAvailableMemKB();

} // namespace zelo
