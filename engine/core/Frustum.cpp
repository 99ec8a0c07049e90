#include "QuorGameEngine/QuorMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

FrustumBoxTest::FrustumBoxTest(const Frustum& frustum)
{
    for (int i = 0; i < 6; ++i) {
        const Plane3& p = frustum.plane[i];
        m_nx[i] = p.normal.x;
        m_ny[i] = p.normal.y;
        m_nz[i] = p.normal.z;
        m_d[i] = p.d;
        m_negX[i] = p.normal.x < 0.0f ? ~0u : 0u;
        m_negY[i] = p.normal.y < 0.0f ? ~0u : 0u;
        m_negZ[i] = p.normal.z < 0.0f ? ~0u : 0u;
    }
}

namespace {

constexpr int kPlaneLanes = 0x3F;

} // namespace

// The distances are written out as the plane's own sum, in its order, rather than taken through
// the dot kernel: the map asks this for its blocks and their groups each frame the camera moves.
// Bits of `outside` and `inside` are the planes the far corner lies on or behind, and the planes
// the near corner lies in front of; `inside` is left alone unless asked for.
template<bool kInside> void FrustumBoxTest::Planes(const BBoxAABB3& box, int& outside, int& inside) const
{
#if defined(__SSE2__)
    const __m128 minX = _mm_set1_ps(box.min.x);
    const __m128 minY = _mm_set1_ps(box.min.y);
    const __m128 minZ = _mm_set1_ps(box.min.z);
    const __m128 maxX = _mm_set1_ps(box.max.x);
    const __m128 maxY = _mm_set1_ps(box.max.y);
    const __m128 maxZ = _mm_set1_ps(box.max.z);
    const __m128 zero = _mm_setzero_ps();
    const auto select = [](__m128 mask, __m128 whereSet, __m128 whereClear) {
        return _mm_or_ps(_mm_and_ps(mask, whereSet), _mm_andnot_ps(mask, whereClear));
    };
    for (int lane = 0; lane < 8; lane += 4) {
        const __m128 nx = _mm_load_ps(m_nx + lane);
        const __m128 ny = _mm_load_ps(m_ny + lane);
        const __m128 nz = _mm_load_ps(m_nz + lane);
        const __m128 d = _mm_load_ps(m_d + lane);
        const __m128 negX = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(m_negX + lane)));
        const __m128 negY = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(m_negY + lane)));
        const __m128 negZ = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(m_negZ + lane)));
        const __m128 far = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, select(negX, minX, maxX)), _mm_mul_ps(ny, select(negY, minY, maxY))),
                       _mm_mul_ps(nz, select(negZ, minZ, maxZ))),
            d);
        outside |= _mm_movemask_ps(_mm_cmple_ps(far, zero)) << lane;
        if constexpr (kInside) {
            const __m128 near = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, select(negX, maxX, minX)),
                                                                 _mm_mul_ps(ny, select(negY, maxY, minY))),
                                                      _mm_mul_ps(nz, select(negZ, maxZ, minZ))),
                                           d);
            inside |= _mm_movemask_ps(_mm_cmpgt_ps(near, zero)) << lane;
        }
    }
#else
    for (int i = 0; i < 6; ++i) {
        const bool negX = m_negX[i] != 0;
        const bool negY = m_negY[i] != 0;
        const bool negZ = m_negZ[i] != 0;
        const float far = m_nx[i] * (negX ? box.min.x : box.max.x) + m_ny[i] * (negY ? box.min.y : box.max.y) +
                          m_nz[i] * (negZ ? box.min.z : box.max.z) + m_d[i];
        outside |= (far <= 0.0f ? 1 : 0) << i;
        if constexpr (kInside) {
            const float near = m_nx[i] * (negX ? box.max.x : box.min.x) + m_ny[i] * (negY ? box.max.y : box.min.y) +
                               m_nz[i] * (negZ ? box.max.z : box.min.z) + m_d[i];
            inside |= (near > 0.0f ? 1 : 0) << i;
        }
    }
#endif
}

Frustum::Side FrustumBoxTest::Classify(const BBoxAABB3& box) const
{
    int outside = 0;
    int inside = 0;
    Planes<true>(box, outside, inside);
    if ((outside & kPlaneLanes) != 0) {
        return Frustum::Side::Outside;
    }
    return (inside & kPlaneLanes) == kPlaneLanes ? Frustum::Side::Inside : Frustum::Side::Straddles;
}

bool FrustumBoxTest::Outside(const BBoxAABB3& box) const
{
    int outside = 0;
    int inside = 0;
    Planes<false>(box, outside, inside);
    return (outside & kPlaneLanes) != 0;
}

bool Frustum::Visible(const BBoxAABB3& box) const
{
    return Visible(box.Center()) || !Outside(box);
}

} // namespace QuorGameEngine
