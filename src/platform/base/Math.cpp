/*
 * Converts between quaternions and other forms of a rotation: built from a facing direction, or
 * read back as angles in degrees.
 */
#include "platform/base/Math.h"

#include <algorithm>

namespace tf {

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  // Normalized gives length 1, or 0 for a vanishing vector, so 0.5 separates the two; no direction
  // means no rotation.
  if (f.Length() < 0.5f) return {};
  Vec3 r = Cross(up, f);
  if (r.Length() < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right axis.
    r = Cross(Vec3{0, 0, 1}, f);
    // Needed when forward lies along z as well as along up.
    if (r.Length() < 1e-6f) r = Cross(Vec3{1, 0, 0}, f);
  }
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Rotation matrix columns: r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by a component that is large enough. A half turn about y has trace -1 and
  // m11 = 1, so s = 4 and q = (0, 1, 0, 0).
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): rotation = Ry * Rx * Rz.
  Vec3 f = *this * Vec3{0, 0, 1};
  Vec3 u = *this * Vec3{0, 1, 0};
  Vec3 r = *this * Vec3{1, 0, 0};
  // Rounding can push f.y just past 1, where asin gives NaN.
  float ex = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float ey, ez;
  if (std::abs(f.y) < 0.9999f) {
    ey = std::atan2(f.x, f.z);
    ez = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down, y and z turn about the same axis, so y takes the whole turn.
    ey = std::atan2(-r.z, r.x);
    ez = 0;
  }
  // Negative angles move up a full turn: -90 becomes 270.
  auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
  return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

float Quat::AngleZ() const {
  Vec3 r = *this * Vec3{1, 0, 0};
  return std::atan2(r.y, r.x) * kRadToDeg;
}

}  // namespace tf
