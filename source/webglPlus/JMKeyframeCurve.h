#pragma once
// The arithmetic of keyframe curves, in the exact order and precision the
// script side's own fallback uses, so native and script results agree to
// the last bit.
//
// Thread: any.
namespace zelo {

struct JMKeyframeCurve {
  // Cubic Hermite between (t0, p0, outgoing tangent m0) and (t1, p1,
  // incoming tangent m1) at time t.
  static float hermite(float t, float t0, float t1, float p0, float m0, float p1, float m1) {
    float dt = t1 - t0;
    float s = dt != 0.0f ? (t - t0) / dt : 0.0f;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = static_cast<float>(2.0 * s3 - 3.0 * s2 + 1.0);
    float h10 = static_cast<float>(static_cast<double>(s3) - 2.0 * s2 + s);
    float h01 = static_cast<float>(3.0 * s2 - 2.0 * s3);
    float h11 = s3 - s2;
    float value = h10 * m0 * dt + h00 * p0;
    value = value + h11 * m1 * dt;
    return value + h01 * p1;
  }

  // out := conj(q0) x b, quaternions as (x, y, z, w); out may be b.
  static void conjugateTimes(const float q0[4], const float b[4], float out[4]) {
    float ax = -q0[0], ay = -q0[1], az = -q0[2], aw = q0[3];
    float x = ay * b[2] - az * b[1] + (aw * b[0] + ax * b[3]);
    float y = az * b[0] - ax * b[2] + (aw * b[1] + ay * b[3]);
    float z = ax * b[1] - ay * b[0] + (aw * b[2] + az * b[3]);
    float w = aw * b[3] - (ax * b[0] + ay * b[1] + az * b[2]);
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
  }
};

} // namespace zelo
