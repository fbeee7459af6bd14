/*
 * Gives each thread its own state, built on first use.
 */
#include "JSThreadState.h"

namespace zelo {

JSThreadState& jsThreadState() {
  thread_local JSThreadState state;
  return state;
}

} // namespace zelo
