#include "JMDriverOptions.h"

#include <cstdlib>

namespace zelo {

void requestDriverOptions() {
  setenv("glsl_zero_init", "true", 0);
  // Mesa writes a line to standard error for every option set from the
  // environment; asked for here, it is not the player's business.
  setenv("MESA_DEBUG", "silent", 0);
}

} // namespace zelo
