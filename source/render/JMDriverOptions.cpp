#include "JMDriverOptions.h"

#include <cstdlib>

namespace zelo {

void requestDriverOptions() { setenv("glsl_zero_init", "true", 0); }

} // namespace zelo
