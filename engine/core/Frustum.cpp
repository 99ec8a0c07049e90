#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

void Frustum::Set(const Matrix4x4& viewProjection)
{
    const auto& m = viewProjection.m;
    const auto column = [&m](int c) { return Vector4(m[0][c], m[1][c], m[2][c], m[3][c]); };
    const Vector4 c1 = column(0);
    const Vector4 c2 = column(1);
    const Vector4 c3 = column(2);
    const Vector4 c4 = column(3);
    const Vector4 planes[6] = {c3 + c4, c4 - c3, c1 + c4, c4 - c1, c2 + c4, c4 - c2};
    // kept: the planes are not normalised, so the sphere test compares unscaled plane values
    for (int i = 0; i < 6; ++i) {
        plane[i] = Plane3(planes[i].x, planes[i].y, planes[i].z, planes[i].w);
    }
}

bool Frustum::Visible(const Vector3& point) const
{
    for (const Plane3& p : plane) {
        if (!(p.GetDistance(point) > 0.0f)) {
            return false;
        }
    }
    return true;
}

bool Frustum::Visible(const Sphere3& sphere) const
{
    for (const Plane3& p : plane) {
        if (p.GetDistance(sphere.center) <= -sphere.radius) {
            return false;
        }
    }
    return true;
}

namespace {

// The box's corner farthest along the plane's normal, or against it. The distance of any point
// of the box lies between those of the two corners, also as computed in floats.
Vector3 Corner(const Plane3& p, const BBoxAABB3& box, bool along)
{
    const Vector3& high = along ? box.max : box.min;
    const Vector3& low = along ? box.min : box.max;
    return {p.normal.x < 0.0f ? low.x : high.x, p.normal.y < 0.0f ? low.y : high.y, p.normal.z < 0.0f ? low.z : high.z};
}

} // namespace

bool Frustum::Outside(const BBoxAABB3& box) const
{
    for (const Plane3& p : plane) {
        if (p.GetDistance(Corner(p, box, true)) <= 0.0f) {
            return true;
        }
    }
    return false;
}

bool Frustum::Inside(const BBoxAABB3& box) const
{
    for (const Plane3& p : plane) {
        if (!(p.GetDistance(Corner(p, box, false)) > 0.0f)) {
            return false;
        }
    }
    return true;
}

bool Frustum::Visible(const BBoxAABB3& box) const
{
    return Visible(box.Center()) || !Outside(box);
}

} // namespace QuorGameEngine
