#pragma once
// The batch computations of "webglPlus" over script arrays: world matrices
// of a node hierarchy, the bone matrices of a skinned sub-mesh and the
// visibility of bounding volumes against a frustum. Every count is clamped
// to what every array it reads or writes holds; entries that would reach
// outside are skipped (culling calls them visible), with one log line per
// call. Matrices are 16 floats, column-major.
//
// Thread: the script thread (results land in the script's arrays).
#include <cstdint>

namespace zelo {

// Bytes of one script array; the data need not be aligned.
struct JMBytes {
  unsigned char* data = nullptr;
  int32_t byteLength = 0;

  int32_t count(int32_t elementBytes) const { return data ? byteLength / elementBytes : 0; }
};

class JMSkinningMath {
public:
  static bool updateAnimationNodeWorldMatix(JMBytes positions, JMBytes rotations, JMBytes scales,
                                            JMBytes parents, JMBytes worldMatrices);
  static bool computeSubSkinnedData(JMBytes worldMatrices, JMBytes worldMatrixIndices,
                                    JMBytes inverseBindPoses, JMBytes boneIndices,
                                    JMBytes bindPoseIndices, JMBytes out);
  static int32_t culling(int32_t count, JMBytes frustum, JMBytes bounds, JMBytes offsets,
                         JMBytes results);

  // out := a x b; out may not alias a or b.
  static void multiply(const float a[16], const float b[16], float out[16]);
  static void localMatrix(const float t[3], const float q[4], const float s[3], float out[16]);
  // 1 inside or intersecting, 0 outside; frustum is 6 planes (nx, ny, nz, d).
  static int32_t sphereVisible(const float frustum[24], const float sphere[4]);
  static int32_t boxVisible(const float frustum[24], const float box[6]);
};

} // namespace zelo
