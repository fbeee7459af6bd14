#include "JMAccountScreens.h"

#include "BXCommunityScreens.h"
#include "BXWebScreens.h"

// One line per area: #include its header above and call its function here.
namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry) {
  (void)registry;
  registerCommunityScreens(registry);
  registerWebScreens(registry);
}

} // namespace zelo
