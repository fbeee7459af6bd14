/*
 * Works on script arrays by copying elements into local floats, calculating, and copying results
 * back, with no state kept between calls. updateAnimationNodeWorldMatix turns node transforms into
 * world matrices, which computeSubSkinnedData can take as input and combine with inverse bind
 * poses. culling stands apart from both and tests each entry with sphereVisible or boxVisible.
 */
#include "JMSkinningMath.h"

#include <algorithm>
#include <cstring>

#include "JMLog.h"

namespace zelo {

namespace {

constexpr int32_t kMatrixBytes = 64;

// Floats starting at a float offset; fixed counts let the copies inline.
inline void loadAt(const JMBytes& array, int32_t floatOffset, int32_t count, float* out) {
  // Copied with memcpy because a float pointer into data could be misaligned; size_t keeps the
  // byte offset from overflowing int32.
  std::memcpy(out, array.data + static_cast<size_t>(floatOffset) * 4, static_cast<size_t>(count) * 4);
}

// Element index of elements of floats floats each.
inline void load(const JMBytes& array, int32_t index, int32_t floats, float* out) {
  std::memcpy(out, array.data + static_cast<size_t>(index) * floats * 4,
              static_cast<size_t>(floats) * 4);
}

void storeMatrix(const JMBytes& array, int32_t index, const float m[16]) {
  std::memcpy(array.data + static_cast<size_t>(index) * kMatrixBytes, m, kMatrixBytes);
}

template <class I>
I indexAt(const JMBytes& array, int32_t index) {
  I value;
  std::memcpy(&value, array.data + static_cast<size_t>(index) * sizeof(I), sizeof(I));
  return value;
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

void JMSkinningMath::multiply(const float a[16], const float b[16], float out[16]) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      out[r + 4 * c] = a[r] * b[4 * c] + a[r + 4] * b[4 * c + 1] + a[r + 8] * b[4 * c + 2] +
                       a[r + 12] * b[4 * c + 3];
}

// Scale applies first, then rotation, then translation. q is (x, y, z, w) and must have unit
// length, as nothing normalises it here. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives zz
// = wz = 1, so out[0] = 0 and out[1] = s[0]: x turns into y.
void JMSkinningMath::localMatrix(const float t[3], const float q[4], const float s[3],
                                 float out[16]) {
  float x = q[0], y = q[1], z = q[2], w = q[3];
  float x2 = x + x, y2 = y + y, z2 = z + z;
  float xx = x * x2, xy = x * y2, xz = x * z2, yy = y * y2, yz = y * z2, zz = z * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  out[0] = (1 - (yy + zz)) * s[0];
  out[1] = (xy + wz) * s[0];
  out[2] = (xz - wy) * s[0];
  out[3] = 0;
  out[4] = (xy - wz) * s[1];
  out[5] = (1 - (xx + zz)) * s[1];
  out[6] = (yz + wx) * s[1];
  out[7] = 0;
  out[8] = (xz + wy) * s[2];
  out[9] = (yz - wx) * s[2];
  out[10] = (1 - (xx + yy)) * s[2];
  out[11] = 0;
  out[12] = t[0];
  out[13] = t[1];
  out[14] = t[2];
  out[15] = 1;
}

// Goes through the nodes in index order and reads the parent's matrix back from worldMatrices, so
// a parent needs a lower index than its children. Otherwise the child is built on what that slot
// held before the call.
bool JMSkinningMath::updateAnimationNodeWorldMatix(JMBytes positions, JMBytes rotations,
                                                   JMBytes scales, JMBytes parents,
                                                   JMBytes worldMatrices) {
  int32_t n = parents.count(2);
  if (n > worldMatrices.count(kMatrixBytes)) {
    logError("输出矩阵空间太小，结果会不正确！");
    n = worldMatrices.count(kMatrixBytes);
  }
  int32_t computed = std::min({n, positions.count(12), rotations.count(16), scales.count(12)});
  if (computed < n)
    logError("updateAnimationNodeWorldMatix %d nodes but arrays for %d", n, computed);
  bool parentTooBig = false;
  float t[3], q[4], s[3], local[16], parent[16], world[16];
  for (int32_t i = 0; i < computed; ++i) {
    load(positions, i, 3, t);
    load(rotations, i, 4, q);
    load(scales, i, 3, s);
    localMatrix(t, q, s, local);
    int16_t p = indexAt<int16_t>(parents, i);
    if (p < 0) {
      // A root's own position, rotation and scale are ignored, so its children's world matrices
      // equal their local ones.
      storeMatrix(worldMatrices, i, kIdentity);
    } else if (p < n) {
      load(worldMatrices, p, 16, parent);
      multiply(parent, local, world);
      storeMatrix(worldMatrices, i, world);
    } else {
      parentTooBig = true;
      storeMatrix(worldMatrices, i, local);
    }
  }
  if (parentTooBig) logError("boneParent too big!");
  return true;
}

// Each bone number goes through two index tables: with boneIndices[0] = 7, worldMatrixIndices[7] =
// 12 and bindPoseIndices[7] = 3, slot 0 of out becomes world matrix 12 x inverse bind pose 3.
bool JMSkinningMath::computeSubSkinnedData(JMBytes worldMatrices, JMBytes worldMatrixIndices,
                                           JMBytes inverseBindPoses, JMBytes boneIndices,
                                           JMBytes bindPoseIndices, JMBytes out) {
  int32_t k = std::min(boneIndices.count(2), out.count(kMatrixBytes));
  int32_t skipped = boneIndices.count(2) - k;
  float world[16], inverse[16], result[16];
  for (int32_t i = 0; i < k; ++i) {
    uint16_t b = indexAt<uint16_t>(boneIndices, i);
    if (b >= worldMatrixIndices.count(2) || b >= bindPoseIndices.count(2)) {
      // Slot i of out keeps its previous content; later bones still land in their own slots.
      ++skipped;
      continue;
    }
    uint16_t w = indexAt<uint16_t>(worldMatrixIndices, b);
    uint16_t ip = indexAt<uint16_t>(bindPoseIndices, b);
    if (w >= worldMatrices.count(kMatrixBytes) || ip >= inverseBindPoses.count(kMatrixBytes)) {
      ++skipped;
      continue;
    }
    load(worldMatrices, w, 16, world);
    load(inverseBindPoses, ip, 16, inverse);
    multiply(world, inverse, result);
    storeMatrix(out, i, result);
  }
  if (skipped > 0)
    logError("computeSubSkinnedDataNative %d bones index past their arrays, skipped", skipped);
  return true;
}

// The plane normals must have unit length for dist to compare with the radius. For plane (1, 0, 0,
// 5) and centre x = -7, dist is -2: radius 1 is outside, radius 2 just touches and counts as
// visible.
int32_t JMSkinningMath::sphereVisible(const float f[24], const float sphere[4]) {
  float r = sphere[3];
  for (int i = 0; i < 6; ++i) {
    const float* p = f + 4 * i;
    float dist = p[3] + ((p[0] * sphere[0] + p[1] * sphere[1]) + p[2] * sphere[2]);
    if (dist < -r) return 0;
  }
  return 1;
}

// box holds the three minima, then the three maxima. Testing only the corner farthest along the
// normal is enough: if that one is behind the plane, the whole box is. A box outside near a
// frustum corner can still pass all six planes.
int32_t JMSkinningMath::boxVisible(const float f[24], const float box[6]) {
  for (int i = 0; i < 6; ++i) {
    const float* p = f + 4 * i;
    float x = p[0] < 0 ? box[0] : box[3];
    float y = p[1] < 0 ? box[1] : box[4];
    float z = p[2] < 0 ? box[2] : box[5];
    if (p[3] + p[0] * x + p[1] * y + p[2] * z < 0) return 0;
  }
  return 1;
}

int32_t JMSkinningMath::culling(int32_t count, JMBytes frustum, JMBytes bounds, JMBytes offsets,
                                JMBytes results) {
  if (count <= 0) return count;
  int32_t clamped = std::min({count, offsets.count(4), results.count(4)});
  if (frustum.count(4) < 24) {
    logError("culling frustum holds %d floats, needs 24", frustum.count(4));
    return count;
  }
  float planes[24];
  load(frustum, 0, 24, planes);
  int32_t boundsFloats = bounds.count(4);
  int32_t outside = count - clamped;
  for (int32_t i = 0; i < clamped; ++i) {
    int32_t at = indexAt<int32_t>(offsets, i);
    int32_t visible = 1;
    if (at < 0 || at >= boundsFloats) {
      ++outside;
    } else {
      float entry[7];
      loadAt(bounds, at, 1, entry);
      // The range test comes before the cast because converting NaN or a huge float to int32 is
      // undefined. Kind 0 stays visible and is not logged.
      int32_t kind = entry[0] >= 1.0f && entry[0] < 3.0f ? static_cast<int32_t>(entry[0]) : 0;
      // A sphere entry takes 5 floats and a box 7, kind included. With 10 floats in bounds, a
      // sphere at offset 5 fits; at 6 it is counted as outside and stays visible.
      if (kind == 1 && boundsFloats - at >= 5) {
        loadAt(bounds, at, 5, entry);
        visible = sphereVisible(planes, entry + 1);
      } else if (kind == 2 && boundsFloats - at >= 7) {
        loadAt(bounds, at, 7, entry);
        visible = boxVisible(planes, entry + 1);
      } else if (kind != 0) {
        ++outside;
      }
    }
    std::memcpy(results.data + static_cast<size_t>(i) * 4, &visible, 4);
  }
  if (outside > 0) logError("culling %d entries outside their arrays", outside);
  return count;
}

} // namespace zelo
