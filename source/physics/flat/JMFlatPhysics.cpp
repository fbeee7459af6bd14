#include "JMFlatPhysics.h"

#include "JMFlatRows.h"

namespace zelo {

void registerFlatPhysics() {
  auto& g = JSCGlobal::getInstance();
  flat::registerFlatPhysics1(g);
  flat::registerFlatPhysics2(g);
  flat::registerFlatPhysics3(g);
  flat::registerFlatPhysics4(g);
  flat::registerFlatPhysics5(g);
  flat::registerFlatPhysics6(g);
}

} // namespace zelo
