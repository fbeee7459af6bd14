#include "JMAccountScreens.h"

#include "BXLoginVC.h"
#include "BXWebScreens.h"

// One line per area: #include its header above and call its function here.
namespace zelo {

void registerAccountScreens(BXScreenRegistry& registry) {
  registerLoginScreens(registry);
  registerWebScreens(registry);
}

} // namespace zelo
