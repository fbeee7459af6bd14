#pragma once
// The script both physics fuzz targets start their game with: a handler
// the motion states call from inside Bullet (it runs the input's first
// calls, two deep at most), small makers of vectors and transforms, and
// the destroy of every base class.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelo {

// An input's bytes read in order (0 once they run out), made into one
// script: `start`, the first few calls as the motion-state handler's own,
// the rest, then `end`.
class PhysicsFuzzBytes {
public:
  PhysicsFuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  template <class Call>
  std::string script(std::string start, Call call, const char* end) {
    std::string handler;
    for (int n = next() % 4; n > 0 && more(); --n) handler += call();
    start += "F.inner = function () {\n" + handler + "};\n";
    while (more()) start += call();
    return start + end;
  }

protected:
  bool more() const { return m_at < m_size; }
  uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

inline constexpr const char* kPhysicsFuzzCommon = R"JS(
var B = zeloMorixBullet;
var F = { depth: 0, inner: function () {}, noop: function () {} };
// A target that frees what each input made lists every handle it is given.
F.keep = function (h) { return h; };
F.handler = function () {
  if (F.depth > 1) return;
  F.depth++;
  try { F.inner(); } catch (e) {}
  F.depth--;
};
morix.setGetWorldTransformFunction(function (id, t) { F.handler(); });
morix.setSetWorldTransformFunction(function (id, t) { F.handler(); });
function V(x, y, z) { return F.keep(btVector3_btVector3_3(x, y, z)); }
function T(y) {
  var t = F.keep(btTransform_btTransform_0());
  btTransform_setIdentity_0(t);
  btTransform_setOrigin_1(t, V(0, y, 0));
  return t;
}
// The destroy of each base class frees every class below it.
var DESTROYERS = [btCollisionWorld___destroy___0, btActionInterface___destroy___0,
    btTypedConstraint___destroy___0, btCollisionObject___destroy___0, btCollisionShape___destroy___0,
    btMotionState___destroy___0, btStridingMeshInterface___destroy___0, btVector3___destroy___0,
    btVector4___destroy___0, btQuadWord___destroy___0, btTransform___destroy___0,
    btMatrix3x3___destroy___0, btBroadphaseInterface___destroy___0, btDispatcher___destroy___0,
    btConstraintSolver___destroy___0, btCollisionConfiguration___destroy___0,
    RayResultCallback___destroy___0, ConvexResultCallback___destroy___0,
    ContactResultCallback___destroy___0, btRigidBodyConstructionInfo___destroy___0,
    btVehicleRaycaster___destroy___0, btOverlappingPairCallback___destroy___0,
    btConstraintSetting___destroy___0, btWheelInfo___destroy___0,
    btWheelInfoConstructionInfo___destroy___0, btDefaultCollisionConstructionInfo___destroy___0,
    btVehicleRaycasterResult___destroy___0, LocalShapeInfo___destroy___0,
    LocalConvexResult___destroy___0, btManifoldPoint___destroy___0,
    btPersistentManifold___destroy___0, btBroadphaseProxy___destroy___0, RaycastInfo___destroy___0,
    btDispatcherInfo___destroy___0, tVector3Array___destroy___0, tScalarArray___destroy___0,
    tBtCollisionObjectArray___destroy___0];
)JS";

} // namespace zelo
