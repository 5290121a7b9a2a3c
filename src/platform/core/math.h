/*
 * Supplies the engine's geometry as small plain values. Operations return new values, apart from
 * Vec3's compound assignments and writable element access in Mat4. Vec3 is the base for rotation:
 * Quat builds one from a normalised axis and turns vectors with cross products. Rotations compose
 * right to left, so in a * b the rotation b acts first. The normalising methods return a fixed
 * fallback for input too short to divide by.
 */
#pragma once
// Small value types of the engine: vectors, quaternions, 4x4 matrices, colours, rectangles.
// Conventions: left-handed, y up, angles in degrees at the API, Euler order z, then x, then y.
#include <algorithm>
#include <cmath>

namespace vx {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  // Keep the members adjacent and in this order: the scene loader's ReadFloats fills them as a run
  // of floats starting at x. The same holds for Vec2 and Rect.
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  // Compares components exactly, so two computed values that differ by rounding are unequal; test
  // Distance against a tolerance for those.
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  // Saves the square root when lengths are only compared: (3, 4, 0) gives 25 where Length gives 5.
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float len = Length();
    // A length of 1e-6 or less gives the zero vector, so a caller can't rely on the result having
    // length 1.
    return len > 1e-6f ? *this / len : Vec3{};
  }
  static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Right x Up gives (0, 0, 1), which is Forward. Swapping the operands flips the sign.
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
  // t is not clamped: values outside 0 to 1 continue along the line past a or b.
  static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

struct Quat {
  // w = 1 makes the default the identity rotation; four zeros would not be a rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Compares the four numbers, not the rotation: q and its negation turn vectors alike but are
  // unequal here.
  constexpr bool operator==(const Quat&) const = default;

  // The axis may have any length above the Normalized limit. Half the angle goes in because
  // rotating a vector applies the quaternion twice: 90 degrees gives sine and cosine of 45, both
  // about 0.7071.
  static Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  /// Rotation by z, then x, then y degrees (each about the world axis in that order).
  static Quat Euler(const Vec3& degrees) {
    // The rightmost factor acts first, so reordering these factors changes the resulting rotation.
    return AngleAxis(degrees.y, Vec3::Up()) * AngleAxis(degrees.x, Vec3::Right()) *
           AngleAxis(degrees.z, Vec3::Forward());
  }
  Vec3 EulerAngles() const;
  // Not commutative, and the result is not renormalised: rounding builds up over long chains of
  // products, which Normalized removes.
  constexpr Quat operator*(const Quat& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  // Expanded form of q * v * inverse(q), valid for unit quaternions only. With 90 degrees about y
  // and v = (0, 0, 1), t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross product is (0, 0,
  // -1), so the sum is (1, 0, 0).
  constexpr Vec3 operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
  Quat Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    return n > 1e-9f ? Quat{x / n, y / n, z / n, w / n} : Quat{};
  }
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  static constexpr Quat Identity() { return {}; }
};

/// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL expects.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Row comes first in the call but column first in memory: at(0, 3) is m[12]. Indices are not
  // checked and must be 0 to 3.
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(const Vec3& p) const;  // with perspective divide
  Vec3 TransformVector(const Vec3& v) const;
  /// Full 4x4 inverse; the identity when the matrix is singular.
  Mat4 Inverse() const;
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  /// Perspective projection looking down +z (left-handed), depth mapped to [-1, 1].
  static Mat4 Perspective(float fov_y_degrees, float aspect, float near_plane, float far_plane);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float near_plane,
                           float far_plane);
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  /// From 0-255 components.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    // 255 maps to 1 and 128 to about 0.502. Nothing is clamped, so components outside 0-255 land
    // outside 0-1.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

/// Axis-aligned rectangle: x, y of its lower-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  // All four edges count as inside, so a point on the border shared by two touching rectangles is
  // in both.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
};

// lo must not be greater than hi, as std::clamp requires.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// t is not clamped: Lerp(10, 20, 1.5f) is 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace vx
