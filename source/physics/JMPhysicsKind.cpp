/*
 * Answers questions about kinds from a constant table expanded from the shared list, so a kind's
 * number is its row.
 */
#include "JMPhysicsKind.h"

#include <cstddef>

namespace zelo {

namespace {

struct KindInfo {
  PhysKind parent;
  const char* name;
};

constexpr KindInfo kKinds[] = {
#define ZELO_PHYS_KIND_INFO(kind, parent, name) {PhysKind::parent, name},
    ZELO_PHYS_KINDS(ZELO_PHYS_KIND_INFO)
#undef ZELO_PHYS_KIND_INFO
};
static_assert(sizeof kKinds / sizeof kKinds[0] == static_cast<size_t>(PhysKind::Count));

// There is no range check: Count would read past the last row.
const KindInfo& info(PhysKind kind) { return kKinds[static_cast<size_t>(kind)]; }

} // namespace

PhysKind physParentKind(PhysKind kind) { return info(kind).parent; }

bool physKindIsA(PhysKind kind, PhysKind wanted) {
  if (wanted == PhysKind::Any) return true;
  // Climbs parent by parent: Vector4, Vector3, QuadWord, then Any, which ends the search.
  for (PhysKind k = kind; k != PhysKind::Any; k = physParentKind(k)) {
    if (k == wanted) return true;
  }
  return false;
}

const char* physKindName(PhysKind kind) { return info(kind).name; }

} // namespace zelo
