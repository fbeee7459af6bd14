#pragma once
// The motion state of the "zeloMorixBullet" surface: Bullet's transform
// requests go to the two handlers the script registered on "morix", with
// the body's id and a handle of Bullet's transform record. The handle is
// valid only during the call (the record may live on Bullet's stack).
// Thread: script (Bullet calls it inside the script's own physics calls).
#include <LinearMath/btMotionState.h>

#include <cstdint>

namespace zelo {

class ZeloMotionState : public btMotionState {
public:
  void getWorldTransform(btTransform& transform) const override;
  void setWorldTransform(const btTransform& transform) override;

  int64_t m_rigidBodyID = 0;
};

// Calls one of the runtime's world-transform handlers with (id, transform);
// `state` cannot be destroyed while the handler runs.
void callWorldTransformHandler(const btMotionState* state, bool get, int64_t id,
                               const btTransform& transform);

} // namespace zelo
