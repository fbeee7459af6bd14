#include "ZeloMotionState0.h"

#include "JMPhysicsCallName.h"
#include "JMPhysicsRegistry.h"

namespace zelo {

ZeloMotionState0::~ZeloMotionState0() {
  m_rigidBody.release();
  m_set.release();
  m_get.release();
}

void ZeloMotionState0::call(JSValueSlot& slot, const btTransform& transform) const {
  auto& registry = JMPhysicsRegistry::getInstance();
  int64_t handle = registry.addVolatile(&transform, PhysKind::Transform);
  JMPhysicsRegistry::UseScope running(registry, static_cast<const btMotionState*>(this));
  // Bullet goes on with what it was doing when the handler returns: the
  // handler may change no world and destroy nothing under it.
  JMPhysicsRegistry::BusyScope busy(registry);
  phys::JMPhysicsCallName handler(nullptr);
  slot.callWithValueAndHandle(m_rigidBody.value(), handle);
  registry.touch();  // the record's handle ends with the call
}

void ZeloMotionState0::getWorldTransform(btTransform& transform) const { call(m_get, transform); }

void ZeloMotionState0::setWorldTransform(const btTransform& transform) { call(m_set, transform); }

} // namespace zelo
