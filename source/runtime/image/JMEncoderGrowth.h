#pragma once
// Asked before an encoder's output block grows to bytes; the old block is
// still held while its bytes move. False stops the encoder, which fails.
#include <cstddef>
#include <functional>

namespace zelo {

using JMEncoderGrowth = std::function<bool(size_t bytes)>;

} // namespace zelo
