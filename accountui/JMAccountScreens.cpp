#include "JMAccountScreens.h"

#include "BXCommunityScreens.h"
#include "BXLoginVC.h"
#include "BXSuTabScreens.h"
#include "BXWebScreens.h"
#include "JMPayScreens.h"

// One line per area: #include its header above and call its function here.
namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry) {
  registerCommunityScreens(registry);
  registerLoginScreens(registry);
  registerPayScreens(registry);
  registerUserCentreTabScreens(registry);
  registerWebScreens(registry);
}

} // namespace zelo
