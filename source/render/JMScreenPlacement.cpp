/*
 * Defines the shared placement values, starting at scale one and offset zero: no change.
 */
#include "JMScreenPlacement.h"

namespace zelo {

std::atomic<float> JMScreenPlacement::scaleX{1.0f};
std::atomic<float> JMScreenPlacement::scaleY{1.0f};
std::atomic<float> JMScreenPlacement::offsetX{0.0f};
std::atomic<float> JMScreenPlacement::offsetY{0.0f};

} // namespace zelo
