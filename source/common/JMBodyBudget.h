#pragma once
// The room a decoded body may take: one response body once decoded (gzip,
// brotli, zstd), or what a marked-compressed file a script reads may
// inflate to. It is what the one memory budget (JMMemoryBudget) has left
// at the moment, at most the largest buffer (JMBuffer::kMaxLength). A body
// over it fails as a transfer error; nothing is allocated for it past it.
// Thread: any.
#include <cstdint>

namespace zelo {

int64_t bodyBudgetBytes();

} // namespace zelo
