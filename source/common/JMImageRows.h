#pragma once

namespace zelo {

// Swaps row i with row rows - 1 - i in place (an upside-down read-back made
// right). Null pixels, a stride below 1 or fewer than 2 rows do nothing.
// Thread: any.
void flipRowsVertically(void* pixels, int stride, int rows);

} // namespace zelo
