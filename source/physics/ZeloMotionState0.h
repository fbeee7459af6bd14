#pragma once
// The motion state of the flat physics functions: it carries its own get
// and set functions and its own rigid-body value, all script values stored
// as they are. Bullet's transform requests call those functions with the
// rigid-body value and a handle of Bullet's transform record, valid only
// during the call.
// Thread: script (Bullet calls it inside the script's own physics calls).
#include "JSObjNode.h"
#include "JSValueSlot.h"
#include "JSZeloMotionStateHandler.h"

#include <LinearMath/btMotionState.h>

namespace zelo {

class ZeloMotionState0 : public btMotionState, public JSObjNode {
public:
  ZeloMotionState0() = default;
  ~ZeloMotionState0() override;

  void getWorldTransform(btTransform& transform) const override;
  void setWorldTransform(const btTransform& transform) override;

  void setGetFunction(JSValueRef value) { m_get.set(&m_handler, value); }
  void setSetFunction(JSValueRef value) { m_set.set(&m_handler, value); }
  void setRigidBody(JSValueRef value) { m_rigidBody.set(&m_handler, value); }

private:
  void call(JSValueSlot& slot, const btTransform& transform) const;

  JSZeloMotionStateHandler m_handler;
  mutable JSValueSlot m_get;
  mutable JSValueSlot m_set;
  JSValueSlot m_rigidBody;
};

} // namespace zelo
