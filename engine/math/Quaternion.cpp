/*
 * Builds rotations from an axis, Euler angles or a facing direction, then blends, compares and
 * applies them. Euler chains three AngleAxis results, and eulerAngles recovers the angles by
 * turning the basis vectors with operator*. That operator relies on unit length, which is why
 * LookRotation and the linear branch of Slerp finish with normalized().
 */
#include "engine/math/Quaternion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // A quaternion holds half the angle because it acts on a vector from both sides: 90 degrees
    // about y gives (0, 0.707, 0, 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
    // The rightmost factor acts on a vector first. eulerAngles() inverts exactly this order, so
    // the two must change together.
    return AngleAxis(yaw, Vector3::up()) * AngleAxis(pitch, Vector3::right()) * AngleAxis(roll, Vector3::forward());
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-10f) {
        // Looking straight along `up`: any right axis will do.
        r = Vector3::Cross(Vector3::forward(), f);
        // Reached when f runs along z as well, for example with both arguments (0, 0, 1); x is
        // then perpendicular to it.
        if (r.sqrMagnitude() < 1e-10f) r = Vector3::right();
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Picks the formula with a large divisor. The trace equals 4w² - 1, so a positive one puts s
    // above 2; otherwise the largest diagonal entry decides. A half turn about y has trace -1 and
    // m11 = 1, giving s = 4 and y = 1.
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
    return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one end keeps the blend on the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal inputs would divide by a sine close to zero, so they are blended linearly. This
    // also keeps a dot product rounded above 1 away from acos.
    if (d > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::fabs(Dot(a, b));
    // Rotations less than about 0.16 degrees apart count as equal.
    if (d > 0.999999f) return 0;
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    // Expands q * v * inverse(q) into two cross products, which holds for a unit quaternion.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry(yaw) * Rx(pitch) * Rz(roll).
    Vector3 f = *this * Vector3::forward();
    Vector3 u = *this * Vector3::up();
    Vector3 r = *this * Vector3::right();
    // The turned forward axis has y = -sin(pitch); the clamp stops rounding past 1 from making
    // asin return NaN.
    float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    // Near straight up or down, yaw and roll turn about the same axis and cannot be told apart, so
    // the whole turn is reported as yaw.
    if (std::fabs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {
        yaw = std::atan2(-r.z, r.x);
        roll = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 below.
        float v = std::fmod(deg, 360.0f);
        return v < 0 ? v + 360.0f : v;
    };
    return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

}  // namespace engine
