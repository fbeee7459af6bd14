#pragma once
// The memory budget of decoded bodies: the most bytes one response body may
// take once decoded (gzip, brotli, zstd), and the most the marked-compressed
// files a script reads may inflate to. A body over it fails as a transfer
// error; nothing is allocated for it past the budget. The default is an
// eighth of the machine's memory, within 16 MiB and the largest buffer
// (JMBuffer::kMaxLength); the host may set it from its configuration.
// Thread: any.
#include <cstdint>

namespace zelo {

int64_t bodyBudgetBytes();
// 0 or less goes back to the default; larger values are clamped.
void setBodyBudgetBytes(int64_t bytes);

} // namespace zelo
