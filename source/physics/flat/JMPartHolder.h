#pragma once
// The object Bullet keeps a part in. A getter may answer a part that
// another object holds: a world answers its broadphase's pair cache, a
// vehicle its chassis's transform. The part's handle is tied to the object
// that holds it, the same whichever getter answers it first, so it and the
// uses it keeps (a pair cache's ghost callback) last exactly as long as
// the memory it names.
// Thread: script.
#include "JMPhysicsKind.h"

namespace zelo::flat {

struct JMPartHolder {
  const void* object;
  PhysKind kind;
};

// `asked` (of `askedKind`) answered `part` (of `partKind`): the object that
// holds the part, `asked` itself unless Bullet keeps the part elsewhere.
JMPartHolder holderOf(const void* part, PhysKind partKind, const void* asked, PhysKind askedKind);

} // namespace zelo::flat
