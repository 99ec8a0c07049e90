/*
 * Provides plane, triangle, box and sphere tests in 3D. A plane built from three points keeps a
 * unit normal and a d chosen so that p0 lies on it, and its segment crossing uses the signed
 * GetDistance of both ends. Face3 first finds where a segment crosses its plane and then keeps the
 * point only if it lies within all three edges.
 */
#include <cmath>

#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

// The normal follows the winding: (p1 - p0) x (p2 - p0), so reversing the point order flips the
// side.
Plane3::Plane3(const Vector3& p0, const Vector3& p1, const Vector3& p2)
    : normal(Normalize(p0, p1, p2)),
      d(-normal.Dot(p0))
{}

Vector3 Plane3::Normalize(const Vector3& p0, const Vector3& p1, const Vector3& p2) const
{
    Vector3 n = (p1 - p0).Cross(p2 - p0);
    n.Normalize();
    return n;
}

// A crossing needs the ends on opposite sides or touching (product <= 0); a NaN distance fails the
// test. The point lies |da| / (|da| + |db|) of the way from a: with da = 2 and db = -6 that is
// 0.25.
bool Plane3::Intersect(const Vector3& a, const Vector3& b, Vector3& out) const
{
    const float da = GetDistance(a);
    const float db = GetDistance(b);
    if (!(da * db <= 0.0f)) {
        return false;
    }
    const float sum = std::fabs(db) + std::fabs(da);
    // mended: with both ends on the plane the crossing point was 0 / 0; the first end is on it
    if (sum == 0.0f) {
        out = a;
        return true;
    }
    out = a + (b - a) * (std::fabs(da) / sum);
    return true;
}

// For each edge, n x edge points into the triangle when the corners wind counter-clockwise about
// n. A negative dot product therefore means q lies outside, and points on an edge count as inside.
bool Face3::IsIntersect(const Vector3& a, const Vector3& b) const
{
    Vector3 q;
    if (!plane.Intersect(a, b, q)) {
        return false;
    }
    const Vector3& n = plane.normal;
    const Vector3* corners[3] = {&p0, &p1, &p2};
    for (int i = 0; i < 3; ++i) {
        const Vector3& start = *corners[i];
        const Vector3& end = *corners[(i + 1) % 3];
        if (n.Cross(end - start).Dot(q - start) < 0.0f) {
            return false;
        }
    }
    return true;
}

// Does not test the triangle's edges. When the segment misses the plane it returns a
// default-constructed vector.
Vector3 Face3::GetIntersectPoint(const Vector3& a, const Vector3& b) const
{
    Vector3 q;
    if (!plane.Intersect(a, b, q)) {
        return {};
    }
    return q;
}

// Boxes that only touch count as intersecting.
bool BBoxAABB3::Intersect(const BBoxAABB3& b) const
{
    if (min.x > b.max.x || min.y > b.max.y || min.z > b.max.z) {
        return false;
    }
    if (max.x < b.min.x || max.y < b.min.y || max.z < b.min.z) {
        return false;
    }
    return true;
}

// Adds up the squared gap from the centre to the box on each axis, with 0 inside the slab.
// Touching counts as a hit.
bool BBoxAABB3::Intersect(const Sphere3& sphere) const
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = sphere.center[i];
        if (c < min[i]) {
            sum += (c - min[i]) * (c - min[i]);
        } else if (c > max[i]) {
            sum += (c - max[i]) * (c - max[i]);
        }
    }
    return sphere.radius * sphere.radius >= sum;
}

bool Sphere3::Intersect(const Sphere3& other) const
{
    const float reach = radius + other.radius;
    return (other.center - center).GetLengthSqr() <= reach * reach;
}

} // namespace QuorGameEngine
