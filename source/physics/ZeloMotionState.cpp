#include "ZeloMotionState.h"

#include "JMPhysicsCallName.h"
#include "JMPhysicsRegistry.h"
#include "JMScriptRuntime.h"

namespace zelo {

void callWorldTransformHandler(const btMotionState* state, bool get, int64_t id,
                               const btTransform& transform) {
  JMScriptRuntime* runtime = JMScriptRuntime::getInstance();
  if (!runtime) return;
  auto& registry = JMPhysicsRegistry::getInstance();
  int64_t handle = registry.addVolatile(&transform, PhysKind::Transform);
  JMPhysicsRegistry::UseScope running(registry, state);
  // Bullet goes on with what it was doing when the handler returns: the
  // handler may change no world and destroy nothing under it.
  JMPhysicsRegistry::BusyScope busy(registry);
  phys::JMPhysicsCallName handler(nullptr);
  runtime->slot(get ? JMScriptRuntime::kGetWorldTransform : JMScriptRuntime::kSetWorldTransform)
      .callWithHandles(id, handle);
  registry.touch();  // the record's handle ends with the call
}

void ZeloMotionState::getWorldTransform(btTransform& transform) const {
  callWorldTransformHandler(this, true, m_rigidBodyID, transform);
}

void ZeloMotionState::setWorldTransform(const btTransform& transform) {
  callWorldTransformHandler(this, false, m_rigidBodyID, transform);
}

} // namespace zelo
