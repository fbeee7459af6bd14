#include "JMAccountScreens.h"

// One line per area: #include its header above and call its function here.
namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry) {
  (void)registry;
}

} // namespace zelo
