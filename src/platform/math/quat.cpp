/*
 * Builds, converts and blends rotations, working in half angles because a quaternion stores the
 * sine and cosine of half the turn. Builders and blends end in normalized() so that rounding does
 * not build up over repeated use. The Euler functions form a pair: toEuler undoes the exact factor
 * order of fromEuler, so changing one means changing the other.
 */
#include "platform/math/quat.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

Quat Quat::fromEuler(Vec3 d) {
  Quat qx = angleAxis(d.x, {1, 0, 0});
  Quat qy = angleAxis(d.y, {0, 1, 0});
  Quat qz = angleAxis(d.z, {0, 0, 1});
  // The rightmost factor acts first on a vector: z, then x, then y.
  return (qy * qx * qz).normalized();
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.normalized();
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::aboutY(float degrees) {
  // fromEuler's two other factors are the identity and its products with them are exact, but they
  // add a +0 to the sine: that turns the sine of -0 into +0, and so does the "+ 0.0f" here.
  const float half = degrees * kDegToRad * 0.5f;
  return Quat{0, std::sin(half) + 0.0f, 0, std::cos(half)}.normalized();
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  // A near-zero quaternion has no direction to scale, so it becomes no rotation instead of
  // dividing by zero.
  if (len < 1e-12f) return identity();
  return {x / len, y / len, z / len, w / len};
}

static float normalizeDegrees(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign of its input: -30 becomes 330.
  if (a < 0) a += 360.0f;
  // A tiny negative angle from rounding would otherwise read as almost 360.
  if (a >= 359.9999f) a = 0;
  return a;
}

Vec3 Quat::toEuler() const {
  // Inverse of fromEuler (y * x * z order): read the rotation matrix entries.
  Quat q = normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin gives NaN.
  sinX = clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // This holds within about 0.26 degrees of straight up or down, where y and z turn about the same
  // axis and cannot be told apart.
  if (std::fabs(sinX) > 0.99999f) {
    // Gimbal lock: put all the remaining turn into y.
    ex = std::asin(sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    ez = 0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  }
  return {normalizeDegrees(ex * kRadToDeg), normalizeDegrees(ey * kRadToDeg), normalizeDegrees(ez * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = cross(up, f).normalized();
  if (r.lengthSquared() < 1e-12f) r = cross(Vec3{0, 0, -1}, f).normalized();  // looking straight up/down
  Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a component known to be large. A half turn about y has trace
  // -1 and w 0, so the first branch would divide by zero; the m11 branch gets s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Quat::angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; the cap keeps acos
  // in its domain.
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
  float d = dot(a, b);
  // Negating b keeps its rotation but takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Below about 1.8 degrees between the quaternions, the sine divisor gets small, and a straight
  // blend is close enough.
  if (d > 0.9995f) {
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
  float a = angle(from, to);
  if (a <= maxDegrees || a < 1e-6f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3.
  return slerp(from, to, maxDegrees / a);
}

}  // namespace engine
