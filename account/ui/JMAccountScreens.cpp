#include "JMAccountScreens.h"

#include "BXLoginVC.h"
#include "BXSuTabScreens.h"
#include "BXWebScreens.h"

// One line per area: #include its header above and call its function here.
namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry) {
  registerLoginScreens(registry);
  registerWebScreens(registry);
  registerUserCentreTabScreens(registry);
}

} // namespace zelo
