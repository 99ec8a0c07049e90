#pragma once

// Geometry value types: vectors, quaternions, 4x4 matrices, planes, triangles, spheres, boxes and
// the view frustum. Row vectors (p x M), translation in the fourth row, y up, angles in radians.
// Lengths, dot products and 3-component normalisation go through the kernels of MathKernel.h;
// rotations built from angles use the table sine of FastMath.h.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "QuorGameEngine/MathKernel.h"

namespace QuorGameEngine {

namespace MathDetail {

// Components<V>::parts lists the float members of V in order; the shared operations walk it.
template<class V> struct Components;

// Operations that vectors and quaternions share.
template<class V> struct LinearOps {
    V operator+(const V& o) const
    {
        return Combine(o, [](float a, float b) { return a + b; });
    }
    V operator-(const V& o) const
    {
        return Combine(o, [](float a, float b) { return a - b; });
    }
    V operator*(float s) const
    {
        return Scale([s](float a) { return a * s; });
    }
    V operator/(float s) const
    {
        return Scale([s](float a) { return a / s; });
    }
    V& operator+=(const V& o) { return Self() = Self() + o; }
    V& operator-=(const V& o) { return Self() = Self() - o; }
    V& operator*=(float s) { return Self() = Self() * s; }
    V& operator/=(float s) { return Self() = Self() / s; }

    float GetLengthSqr() const { return Self().Dot(Self()); }
    float GetLength() const { return g_pfnMathSqrt(GetLengthSqr()); }

    V GetNormal() const
    {
        const float length = GetLength();
        // mended: a zero vector normalises to zero instead of NaN
        if (length == 0.0f) {
            return Self();
        }
        return Self() / length;
    }
    void Normalize() { Self() = GetNormal(); }

    V Lerp(const V& o, float t) const { return Self() + (o - Self()) * t; }

    operator float*() { return &(Self().*Components<V>::parts[0]); }
    operator const float*() const { return &(Self().*Components<V>::parts[0]); }

protected:
    V& Self() { return static_cast<V&>(*this); }
    const V& Self() const { return static_cast<const V&>(*this); }

    // Calls visit with each member pointer as a constant, unrolled at compile time.
    template<class Visit> static void ForEachPart(Visit visit)
    {
        constexpr auto count = std::size(Components<V>::parts);
        [&visit]<std::size_t... I>(std::index_sequence<I...>)
        {
            (visit(Components<V>::parts[I]), ...);
        }
        (std::make_index_sequence<count>{});
    }
    template<class F> V Combine(const V& o, F f) const
    {
        V r = Self();
        ForEachPart([&](auto part) { r.*part = f(Self().*part, o.*part); });
        return r;
    }
    template<class F> V Scale(F f) const
    {
        V r = Self();
        ForEachPart([&](auto part) { r.*part = f(Self().*part); });
        return r;
    }
    template<class F> bool All(const V& o, F f) const
    {
        bool all = true;
        ForEachPart([&](auto part) { all = all && f(Self().*part, o.*part); });
        return all;
    }
};

// Operations of Vector2, Vector3 and Vector4.
template<class V> struct VectorOps : LinearOps<V> {
    float& operator[](int i) { return Self().*Components<V>::parts[i]; }
    const float& operator[](int i) const { return Self().*Components<V>::parts[i]; }

    bool operator<(const V& o) const
    {
        return All(o, [](float a, float b) { return a < b; });
    }
    bool operator>(const V& o) const
    {
        return All(o, [](float a, float b) { return a > b; });
    }
    // Exact float comparison.
    friend bool operator==(const V& a, const V& b)
    {
        return a.All(b, [](float p, float q) { return p == q; });
    }

    float Distance(const V& o) const { return (o - Self()).GetLength(); }

    void SetLength(float length)
    {
        const float current = Self().GetLength();
        // mended: a zero vector keeps its zero components instead of turning into NaN
        if (current == 0.0f) {
            return;
        }
        Self() *= length / current;
    }

    float GetAngle(const V& o) const
    {
        float cosine = Self().Dot(o) / (Self().GetLength() * o.GetLength());
        // mended: rounding can push the quotient just outside [-1, 1], where acos has no value
        if (cosine > 1.0f) {
            cosine = 1.0f;
        } else if (cosine < -1.0f) {
            cosine = -1.0f;
        }
        return std::acos(cosine);
    }

protected:
    using LinearOps<V>::Self;
    using LinearOps<V>::All;
};

} // namespace MathDetail

struct Vector2 : MathDetail::VectorOps<Vector2> {
    float x = 0.0f;
    float y = 0.0f;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}

    float Dot(const Vector2& o) const { return x * o.x + y * o.y; }
};

struct Vector3 : MathDetail::VectorOps<Vector3> {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Dot(const Vector3& o) const { return g_pfnMathDot3(&x, &o.x); }
    void Normalize() { g_pfnMathNormalize3(&x); }
    Vector3 Cross(const Vector3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    Vector3 Min(const Vector3& v) const { return {v.x < x ? v.x : x, v.y < y ? v.y : y, v.z < z ? v.z : z}; }
    Vector3 Max(const Vector3& v) const { return {v.x > x ? v.x : x, v.y > y ? v.y : y, v.z > z ? v.z : z}; }
};

struct Vector4 : MathDetail::VectorOps<Vector4> {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    float Dot(const Vector4& o) const { return g_pfnMathDot4(&x, &o.x); }
};

struct Quaternion : MathDetail::LinearOps<Quaternion> {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Quaternion(const Vector3& axis, float angle) { SetAxisAngle(axis, angle); }
    explicit Quaternion(const Vector3& euler) { SetEuler(euler); }

    void Identity() { *this = Quaternion(); }
    void SetAxisAngle(const Vector3& axis, float angle);
    void SetEuler(const Vector3& euler);

    using LinearOps::operator*;
    using LinearOps::operator*=;
    // Hamilton product this x q.
    Quaternion operator*(const Quaternion& q) const;
    Quaternion& operator*=(const Quaternion& q) { return *this = *this * q; }

    float Dot(const Quaternion& q) const { return g_pfnMathDot4(&x, &q.x); }
    // Spherical interpolation along the shorter arc, computed in double; not normalised.
    Quaternion Slerp(const Quaternion& q, float t) const;
};

namespace MathDetail {
template<> struct Components<Vector2> {
    static constexpr float Vector2::*parts[] = {&Vector2::x, &Vector2::y};
};
template<> struct Components<Vector3> {
    static constexpr float Vector3::*parts[] = {&Vector3::x, &Vector3::y, &Vector3::z};
};
template<> struct Components<Vector4> {
    static constexpr float Vector4::*parts[] = {&Vector4::x, &Vector4::y, &Vector4::z, &Vector4::w};
};
template<> struct Components<Quaternion> {
    static constexpr float Quaternion::*parts[] = {&Quaternion::x, &Quaternion::y, &Quaternion::z, &Quaternion::w};
};
} // namespace MathDetail

struct Plane3;

// 16 floats row by row (m[row][column], m[3] is the translation row); identity by default.
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    Matrix4x4() = default;
    Matrix4x4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
              float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    explicit Matrix4x4(const float* values);

    float& operator()(int row, int column) { return m[row][column]; }
    float operator()(int row, int column) const { return m[row][column]; }
    operator float*() { return &m[0][0]; }
    operator const float*() const { return &m[0][0]; }

    void Identity() { *this = Matrix4x4(); }
    void Zero();

    // Product this x M: applies this first.
    Matrix4x4 operator*(const Matrix4x4& b) const;
    Matrix4x4& operator*=(const Matrix4x4& b) { return *this = *this * b; }

    void SetRotationX(float angle);
    void SetRotationY(float angle);
    void SetRotationZ(float angle);
    void SetRotationEuler(const Vector3& euler);
    // Writes the upper-left 3x3 only.
    void SetRotationAxisAngle(const Vector3& axis, float angle);
    void SetRotationQuaternion(const Quaternion& q);
    // Writes the upper-left 3x3 only, every element negated when flip is set.
    void SetRotationQuaternion_Flip(const Quaternion& q, bool flip);
    // Look-at rotation with its translation in the fourth column.
    void SetRotationTarget(const Vector3& from, const Vector3& to);
    void SetScale(const Vector3& scale);
    void SetScale(float scale);
    Vector3 GetScale() const { return {m[0][0], m[1][1], m[2][2]}; }
    void SetMirrorMatrix(const Plane3& plane);

    void Transpose();
    // Of the upper-left 3x3.
    float Determinant() const;
    // Inverse of an affine matrix; a singular 3x3 yields infinities.
    Matrix4x4 GetInverse() const;
    void Inverse() { *this = GetInverse(); }

    // The camera's view matrix; up is normalised in place.
    void SetViewMatrix(const Vector3& eye, const Vector3& at, Vector3& up);
    // aspect multiplies the horizontal scale: callers pass height / width.
    void SetProjectionMatrix(float fov, float aspect, float zNear, float zFar);
    void SetProjectionMatrix_Orthgonal(float width, float height, float zNear, float zFar);

    Vector3 GetVM_Right() const { return {m[0][0], m[1][0], m[2][0]}; }
    Vector3 GetVM_Up() const { return {m[0][1], m[1][1], m[2][1]}; }
    Vector3 GetVM_View() const { return {m[0][2], m[1][2], m[2][2]}; }
};

// v = v x M as an affine transform, without a division by w.
inline void TransformCoord(Vector3& v, const Matrix4x4& mat)
{
    const float x = v.x;
    const float y = v.y;
    const float z = v.z;
    const auto& m = mat.m;
    v.x = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    v.y = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    v.z = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
}

// The plane dot(normal, p) + d = 0.
struct Plane3 {
    Vector3 normal;
    float d = 0.0f;

    Plane3() = default;
    Plane3(float a, float b, float c, float d_) : normal(a, b, c), d(d_) {}
    Plane3(const Vector3& normal_, float d_) : normal(normal_), d(d_) {}
    Plane3(const Vector3& p0, const Vector3& p1, const Vector3& p2);

    operator float*() { return normal; }
    operator const float*() const { return normal; }

    // Unit normal of the triangle p0 p1 p2; the plane is not changed.
    Vector3 Normalize(const Vector3& p0, const Vector3& p1, const Vector3& p2) const;
    // Signed value of the plane at p, not divided by the normal's length.
    float GetDistance(const Vector3& p) const { return normal.Dot(p) + d; }
    bool IsFront(const Vector3& p) const { return GetDistance(p) > 0.0f; }
    // True when the segment a-b touches or crosses the plane.
    bool Intersect(const Vector3& a, const Vector3& b) const { return GetDistance(a) * GetDistance(b) <= 0.0f; }
    // As above; on true, out is the crossing point.
    bool Intersect(const Vector3& a, const Vector3& b, Vector3& out) const;
};

struct Face3 {
    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
    Plane3 plane;

    Face3() = default;
    Face3(const Vector3& p0_, const Vector3& p1_, const Vector3& p2_) : p0(p0_), p1(p1_), p2(p2_), plane(p0_, p1_, p2_)
    {}

    operator float*() { return p0; }
    operator const float*() const { return p0; }

    // Segment a-b against the triangle; points on an edge count as inside.
    bool IsIntersect(const Vector3& a, const Vector3& b) const;
    // The crossing point with the face's plane, or (0, 0, 0) when the segment does not reach it.
    Vector3 GetIntersectPoint(const Vector3& a, const Vector3& b) const;
};

struct Sphere3;

struct BBoxAABB3 {
    Vector3 min;
    Vector3 max;

    BBoxAABB3() = default;
    BBoxAABB3(const Vector3& min_, const Vector3& max_) : min(min_), max(max_) {}

    operator float*() { return min; }
    operator const float*() const { return min; }

    Vector3 Center() const { return (min + max) / 2.0f; }
    Vector3 Size() const { return max - min; }
    // The smallest box holding both.
    BBoxAABB3 operator+(const BBoxAABB3& b) const { return {min.Min(b.min), max.Max(b.max)}; }
    BBoxAABB3& operator+=(const BBoxAABB3& b) { return *this = *this + b; }
    // Touching boxes intersect.
    bool Intersect(const BBoxAABB3& b) const;
    bool Intersect(const Sphere3& sphere) const;
};

struct Sphere3 {
    Vector3 center;
    // mended: the radius starts at 0 rather than undefined
    float radius = 0.0f;

    Sphere3() = default;
    Sphere3(const Vector3& center_, float radius_) : center(center_), radius(radius_) {}

    operator float*() { return center; }
    operator const float*() const { return center; }

    bool Intersect(const Sphere3& other) const;
    bool Intersect(const BBoxAABB3& box) const { return box.Intersect(*this); }
};

// Oriented box: its defining values (centre and half size in the local frame, orientation) and
// everything derived from them by BuildInternalData.
struct BBoxOBB3 {
    // Corners of each face: triangles (i2, i1, i0) and (i5, i4, i3).
    static constexpr std::uint16_t FaceIndex[6][6] = {{0, 1, 3, 3, 1, 2}, {0, 4, 1, 1, 4, 5}, {1, 5, 2, 2, 5, 6},
                                                      {2, 6, 3, 3, 6, 7}, {3, 7, 0, 0, 7, 4}, {4, 7, 5, 5, 7, 6}};
    static constexpr std::uint32_t EdgeIndex[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

    Vector3 center;
    Vector3 halfSize;
    Matrix4x4 orient;
    BBoxAABB3 bound;
    Vector3 heightMax;
    // World centres of the faces x-, x+, y-, y+, z-, z+.
    Vector3 faceCenter[6];
    // Two triangles per face, in FaceIndex order.
    Face3 face[12];
    // Plane of each face's first triangle, normal pointing into the box.
    Plane3 facePlane[6];
    Vector3 corner[8];
    Vector3 worldCenter;

    BBoxOBB3() { orient.Zero(); }
    BBoxOBB3(const Vector3& center_, const Vector3& halfSize_, const Matrix4x4& orient_);
    BBoxOBB3(const BBoxAABB3& box, const Matrix4x4& orient_);

    operator float*() { return center; }
    operator const float*() const { return center; }

    void SetPosition(const Vector3& c);
    void SetSize(const Vector3& h);
    void SetOrient(const Matrix4x4& orient_);
    void BuildInternalData();

    const Vector3& GetHeightMax() const { return heightMax; }
    // Segment a-b against the twelve face triangles; with out, the nearest crossing closer than
    // 1000 to a is written there.
    bool IsIntersect(const Vector3& a, const Vector3& b, Vector3* out = nullptr) const;
    // True when the centre of the box lies strictly inside this one.
    bool IsIntersect(const BBoxAABB3& box) const;
    // True when an edge of the other box crosses a face of this one (containment is not detected).
    bool IsIntersect(const BBoxOBB3& other) const;
};

// Six unnormalised planes of a view x projection matrix, pointing inwards.
struct Frustum {
    Plane3 plane[6];

    Frustum() = default;
    explicit Frustum(const Matrix4x4& viewProjection) { Set(viewProjection); }

    operator float*() { return plane[0]; }
    operator const float*() const { return plane[0]; }

    void Set(const Matrix4x4& viewProjection);
    bool Visible(const Vector3& point) const;
    bool Visible(const Sphere3& sphere) const;
    bool Visible(const BBoxAABB3& box) const;
    bool Visible(const BBoxOBB3& box) const { return Visible(box.bound); }
    // The whole box behind one plane: no box within it is visible.
    bool Outside(const BBoxAABB3& box) const;
    // Every corner of the box in front of every plane: every box within it is visible.
    bool Inside(const BBoxAABB3& box) const;
    enum class Side { Outside, Straddles, Inside };
};

// A frustum's planes laid out to answer Outside and Inside for many boxes, four planes at a
// time: made once, then asked for each box. A box both outside and partly in front of other
// planes is outside.
class FrustumBoxTest {
public:
    explicit FrustumBoxTest(const Frustum& frustum);
    Frustum::Side Classify(const BBoxAABB3& box) const;
    // Classify's first answer alone: the whole box behind one plane.
    bool Outside(const BBoxAABB3& box) const;

private:
    template<bool kInside> void Planes(const BBoxAABB3& box, int& outside, int& inside) const;

    // Plane i in lane i of eight; the last two lanes are never counted. The masks have every bit
    // set where the normal's component is negative: the far corner takes the box's minimum there.
    alignas(16) float m_nx[8] = {};
    alignas(16) float m_ny[8] = {};
    alignas(16) float m_nz[8] = {};
    alignas(16) float m_d[8] = {};
    alignas(16) std::uint32_t m_negX[8] = {};
    alignas(16) std::uint32_t m_negY[8] = {};
    alignas(16) std::uint32_t m_negZ[8] = {};
};

} // namespace QuorGameEngine
