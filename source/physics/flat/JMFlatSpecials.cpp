/*
 * Makes rigid bodies and heightfields, swaps collision shapes and reads matrices given by script.
 * The registry is told which motion state and shape each body uses, always keyed by its
 * btCollisionObject pointer, so a later swap finds the entry it must replace. Heightfields and
 * matrices share one reader of script buffers; it only borrows the bytes, and both callers copy
 * them before they return.
 */
#include "JMFlatSpecials.h"

#include "JMHeightfieldShape.h"
#include "JMLog.h"
#include "JSTlsData.h"

#include <cstring>

namespace zelo::flat {

btRigidBody* newRigidBody(const btRigidBodyConstructionInfo& info) {
  btRigidBody* body;
  {
    // The motion state's script handler runs inside the constructor.
    JMPhysicsRegistry::BusyScope busy(registry());
    body = new btRigidBody(info);
  }
  // The key is the base pointer, the same form that setCollisionShape and kSetMotionState pass to
  // removeUse.
  registry().addUse(static_cast<btCollisionObject*>(body), info.m_motionState);
  registry().addUse(static_cast<btCollisionObject*>(body), info.m_collisionShape);
  return body;
}

void setCollisionShape(btCollisionObject* object, btCollisionShape& shape) {
  auto& reg = registry();
  auto* world = static_cast<btCollisionWorld*>(const_cast<void*>(reg.worldOf(object)));
  // These checks apply only to a member of a world; outside one, the shape is swapped unchecked.
  if (world && (reg.refuseWhileBusy("setCollisionShape") ||
                !phys::shapeUsable(&shape, "setCollisionShape"))) {
    return;
  }
  // The old shape is read from the object itself, so this must come before either branch below
  // replaces it.
  reg.removeUse(object, object->getCollisionShape());
  reg.addUse(object, &shape);
  btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  if (!world || !proxy) {
    object->setCollisionShape(&shape);
    return;
  }
  // Leaving the broadphase ends every pair of the object, in the world's
  // cache and in any ghost's, with the algorithms made for the old shape.
  int group = proxy->m_collisionFilterGroup;
  // Group and mask are read before the removal, which destroys the proxy that holds them.
  int mask = proxy->m_collisionFilterMask;
  // The qualified call skips the dynamics world's override, which would also take a body off its
  // list of simulated bodies.
  world->btCollisionWorld::removeCollisionObject(object);
  object->setCollisionShape(&shape);
  world->btCollisionWorld::addCollisionObject(object, group, mask);
  reg.touch();
}

namespace {

// The bytes of an ArrayBuffer or typed array, or nothing.
bool scriptBytes(JSValueRef value, const uint8_t*& data, size_t& length) {
  JSContextRef ctx = currentJSContext();
  if (!ctx || !value || !JSValueIsObject(ctx, value)) return false;
  JSObjectRef object = JSValueToObject(ctx, value, nullptr);
  JSTypedArrayType type = JSValueGetTypedArrayType(ctx, value, nullptr);
  if (type == kJSTypedArrayTypeArrayBuffer) {
    data = static_cast<const uint8_t*>(JSObjectGetArrayBufferBytesPtr(ctx, object, nullptr));
    length = JSObjectGetArrayBufferByteLength(ctx, object, nullptr);
  } else if (type != kJSTypedArrayTypeNone) {
    // A view may start inside its buffer: one at byte offset 8 is read from the buffer's start
    // plus 8.
    data = static_cast<const uint8_t*>(JSObjectGetTypedArrayBytesPtr(ctx, object, nullptr)) +
           JSObjectGetTypedArrayByteOffset(ctx, object, nullptr);
    length = JSObjectGetTypedArrayByteLength(ctx, object, nullptr);
  } else {
    return false;
  }
  // An empty buffer may have no address; it passes here and fails the callers' size checks.
  return data != nullptr || length == 0;
}

} // namespace

btCollisionShape* newHeightfield(int width, int length, JSValueRef samples, btScalar heightScale,
                                 btScalar minHeight, btScalar maxHeight, int upAxis, int type,
                                 bool flipQuadEdges) {
  const char* method = "btHeightfieldTerrainShape_btHeightfieldTerrainShape_9";
  size_t sampleSize = JMHeightfieldShape::sampleSize(type);
  const uint8_t* data = nullptr;
  size_t bytes = 0;
  // A sample size of zero is caught before it can divide. Dividing the byte count avoids an
  // overflowing product: for 3 x 4 samples of 4 bytes, 48 bytes give 48 / 4 / 3 = 4 rows and pass,
  // while 47 give 3 and are refused.
  if (width < 2 || length < 2 || upAxis < 0 || upAxis > 2 || sampleSize == 0 ||
      !scriptBytes(samples, data, bytes) ||
      bytes / sampleSize / static_cast<size_t>(width) < static_cast<size_t>(length)) {
    JM_LOG_ERROR("%s: needs an ArrayBuffer or typed array of width * length samples "
                 "(width, length >= 2, up axis 0..2, a float, double, integer, short or byte "
                 "sample type)",
                 method);
    return nullptr;
  }
  // The shape gets its own copy, so script may change or drop the buffer afterwards; bytes past
  // the last sample are left out.
  std::vector<uint8_t> copy(data, data + sampleSize * width * length);
  return new JMHeightfieldShape(width, length, std::move(copy), heightScale, minHeight, maxHeight,
                                upAxis, static_cast<PHY_ScalarType>(type), flipQuadEdges);
}

ScriptMatrix readScriptMatrix(JSValueRef value) {
  ScriptMatrix matrix;
  const uint8_t* data = nullptr;
  size_t bytes = 0;
  JSContextRef ctx = currentJSContext();
  if (scriptBytes(value, data, bytes) && bytes >= sizeof matrix.m) {
    memcpy(matrix.m, data, sizeof matrix.m);
    matrix.valid = true;
  } else if (ctx && value && JSValueIsArray(ctx, value)) {
    JSObjectRef array = JSValueToObject(ctx, value, nullptr);
    for (unsigned i = 0; i < 16; ++i) {
      JSValueRef item = JSObjectGetPropertyAtIndex(ctx, array, i, nullptr);
      matrix.m[i] = static_cast<float>(JSValueToNumber(ctx, item, nullptr));
    }
    matrix.valid = true;
  } else {
    JM_LOG_ERROR("btTransform_setFromOpenGLMatrix_1: needs a Float32Array or ArrayBuffer of "
                 "16 floats or an array of 16 numbers");
  }
  return matrix;
}

} // namespace zelo::flat
