/*
 * Builds rotation quaternions from axis-angle and Euler angles, multiplies them and interpolates
 * between them, with w as the scalar part. Both builders use half angles through Fast_Sin and
 * Fast_Cos. Slerp works in double precision with the standard library functions and converts back
 * to float at the end.
 */
#include <cmath>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

void Quaternion::SetAxisAngle(const Vector3& axis, float angle)
{
    // The axis is normalised, so a unit rotation results for any nonzero axis length.
    Vector3 n = axis;
    n.Normalize();
    const float half = angle / 2.0f;
    const float s = Fast_Sin(half);
    x = n.x * s;
    y = n.y * s;
    z = n.z * s;
    w = Fast_Cos(half);
}

void Quaternion::SetEuler(const Vector3& euler)
{
    const float sx = Fast_Sin(euler.x / 2.0f);
    const float cx = Fast_Cos(euler.x / 2.0f);
    const float sy = Fast_Sin(euler.y / 2.0f);
    const float cy = Fast_Cos(euler.y / 2.0f);
    const float sz = Fast_Sin(euler.z / 2.0f);
    const float cz = Fast_Cos(euler.z / 2.0f);
    // kept: these signs make the quaternion's matrix the Euler matrix mirrored in y
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
    w = cx * cy * cz + sx * sy * sz;
}

// This is the Hamilton product of this and q. Order matters: a*b and b*a differ in general.
Quaternion Quaternion::operator*(const Quaternion& q) const
{
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
}

Quaternion Quaternion::Slerp(const Quaternion& q, float t) const
{
    double qx = q.x;
    double qy = q.y;
    double qz = q.z;
    double qw = q.w;
    double c = static_cast<double>(x) * qx + static_cast<double>(y) * qy + static_cast<double>(z) * qz +
               static_cast<double>(w) * qw;
    if (c < 0.0) {
        // the shorter arc goes to -q
        c = -c;
        qx = -qx;
        qy = -qy;
        qz = -qz;
        qw = -qw;
    }
    const double td = t;
    double s0 = 1.0 - td;
    double s1 = td;
    // When the cosine is within 0.0001 of 1, the angle is tiny and its sine nearly zero, so the
    // plain weights 1 - t and t are kept. For quaternions 90 degrees apart at t = 0.5, omega is
    // pi/2 and both weights are sin(pi/4), about 0.707.
    if (1.0 - c > 0.0001) {
        const double omega = std::acos(c);
        const double sinOmega = std::sin(omega);
        s0 = std::sin((1.0 - td) * omega) / sinOmega;
        s1 = std::sin(td * omega) / sinOmega;
    }
    return {static_cast<float>(s0 * x + s1 * qx), static_cast<float>(s0 * y + s1 * qy),
            static_cast<float>(s0 * z + s1 * qz), static_cast<float>(s0 * w + s1 * qw)};
}

} // namespace QuorGameEngine
