/*
 * Does the arithmetic behind the small value types: hex colours, rotations as quaternions and
 * affine transforms. Rotations come in as Euler degrees, are combined as quaternions and end up,
 * with scale and position, as the columns of a matrix from TRS. Both products apply the right-hand
 * operand first, so a parent's transform stands to the left of its child's.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // The six-digit form leaves alpha at 1: "#FF8000" gives about 1, 0.502, 0, 1.
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    // Written only here, so a text that is refused leaves out as it was.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

Quat Quat::FromEuler(Vec3 deg) {
    auto axis = [](float ax, float ay, float az, float angleDeg) {
        float h = angleDeg * kDeg2Rad * 0.5f, s = std::sin(h);
        return Quat{ax * s, ay * s, az * s, std::cos(h)};
    };
    // Rotation applied to a vector: first z, then x, then y.
    return axis(0, 1, 0, deg.y) * axis(1, 0, 0, deg.x) * axis(0, 0, 1, deg.z);
}

Vec3 Quat::ToEuler() const {
    // Inverse of FromEuler (Y * X * Z order).
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinX = Clamp(sinX, -1, 1);
    float ex, ey, ez;
    // With x at 90 degrees either way, the y and z turns share one axis, so z is reported as 0 and
    // y takes the whole turn: angles 90, 30, 10 come back as 90, 20, 0, the same rotation.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
    }
    auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0 ? a + 360.0f : a; };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(Vec3 v) const {
    // v' = q v q^-1, expanded.
    Vec3 u{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
    // This short form holds only for a unit quaternion.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Mat4 Mat4::TRS(Vec3 t, const Quat& r, Vec3 s) {
    Mat4 out;
    // The columns are the turned and scaled axes, so a point is scaled first, then rotated, then
    // moved.
    Vec3 cx = r.Rotate({1, 0, 0}) * s.x, cy = r.Rotate({0, 1, 0}) * s.y, cz = r.Rotate({0, 0, 1}) * s.z;
    float* m = out.m;
    m[0] = cx.x; m[1] = cx.y; m[2] = cx.z; m[3] = 0;
    m[4] = cy.x; m[5] = cy.y; m[6] = cy.z; m[7] = 0;
    m[8] = cz.x; m[9] = cz.y; m[10] = cz.z; m[11] = 0;
    m[12] = t.x; m[13] = t.y; m[14] = t.z; m[15] = 1;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation in m[12] to m[14], as suits directions and offsets.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the 3x3 part by cofactors, then the translation.
    const float* a = m;
    // These three cofactors serve twice: in the determinant and as the first row of the inverse.
    float c00 = a[5] * a[10] - a[9] * a[6], c01 = a[8] * a[6] - a[4] * a[10], c02 = a[4] * a[9] - a[8] * a[5];
    float det = a[0] * c00 + a[1] * c01 + a[2] * c02;
    Mat4 r;
    if (std::fabs(det) < 1e-12f) return r;  // degenerate (a zero scale): identity is the least surprising answer
    float inv = 1.0f / det;
    r.m[0] = c00 * inv;
    r.m[4] = c01 * inv;
    r.m[8] = c02 * inv;
    r.m[1] = (a[9] * a[2] - a[1] * a[10]) * inv;
    r.m[5] = (a[0] * a[10] - a[8] * a[2]) * inv;
    r.m[9] = (a[8] * a[1] - a[0] * a[9]) * inv;
    r.m[2] = (a[1] * a[6] - a[5] * a[2]) * inv;
    r.m[6] = (a[4] * a[2] - a[0] * a[6]) * inv;
    r.m[10] = (a[0] * a[5] - a[4] * a[1]) * inv;
    // Solving q = A p + t for p gives A^-1 q - A^-1 t, so the old translation goes through the
    // inverse and is negated.
    Vec3 t = r.MultiplyVector({a[12], a[13], a[14]});
    r.m[12] = -t.x; r.m[13] = -t.y; r.m[14] = -t.z;
    return r;
}

}  // namespace engine
