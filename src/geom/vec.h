// Small f32 vector and quaternion types for the model geometry. Every operation
// is plain 32-bit float arithmetic in the order written, so results match the
// Parts bit for bit on any machine built with -ffp-contract=off.
#pragma once

#include <cmath>

namespace brunvalder::geom {

struct Vec2 {
  float x = 0.0f, y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  friend bool operator==(const Vec4&, const Vec4&) = default;
};

// Quaternion (x, y, z, w); q1 * q2 is the Hamilton product, applying q2 first.
struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  friend bool operator==(const Quat&, const Quat&) = default;
};

static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Vec4) == 16 && sizeof(Quat) == 16,
              "vertex arrays are uploaded as tightly packed floats");

inline constexpr float kTau = 6.2831855f;     // 2π as the Parts round it
inline constexpr float kPi = 3.1415927f;      // π
inline constexpr float kHalfPi = 1.5707964f;  // π/2

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline bool is_finite(Vec3 a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Rotation by a radians about +Y: (0, sin(a/2), 0, cos(a/2)).
inline Quat quat_yaw(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }
// Rotation by a radians about +X, and about +Z.
inline Quat quat_x(float a) { return {std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f)}; }
inline Quat quat_z(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }

// Hamilton product: (a * b) applies b first.
inline Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the unit quaternion q (v' = q v q⁻¹), in the form
// v (w² − b·b) + b (2 v·b) + (b × v)(2w) with b the vector part.
inline Vec3 rotate(Quat q, Vec3 v) {
  const Vec3 b{q.x, q.y, q.z};
  const float b2 = dot(b, b);
  return v * (q.w * q.w - b2) + b * (dot(v, b) * 2.0f) + cross(b, v) * (q.w * 2.0f);
}

inline float quat_length(Quat q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// The quaternion divided by its length.
inline Quat normalized(Quat q) {
  const float l = quat_length(q);
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

}  // namespace brunvalder::geom
