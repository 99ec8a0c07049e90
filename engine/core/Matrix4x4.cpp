/*
 * Builds and combines 4x4 float matrices stored row by row in m[row][col], covering rotation,
 * scale, view, projection and inverse forms. Builders fill entries from closed-form formulas using
 * Fast_Cos and Fast_Sin. Most put translation in the fourth row, and the projection puts 1 in
 * m[2][3], matching points multiplied as row vectors on the left; SetRotationTarget puts
 * translation in the fourth column instead. SetRotationAxisAngle and SetRotationQuaternion_Flip
 * write only the upper 3x3, and SetViewMatrix leaves the first three rows of column four
 * untouched, so callers must start those from a known matrix.
 */
#include <cstring>

#include "QuorGameEngine/FastMath.h"
#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

Matrix4x4::Matrix4x4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                     float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : m{{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}
{}

// This copies 16 floats in row order, so values must hold at least 16.
Matrix4x4::Matrix4x4(const float* values)
{
    std::memcpy(m, values, sizeof(m));
}

void Matrix4x4::Zero()
{
    for (auto& row : m) {
        for (float& value : row) {
            value = 0.0f;
        }
    }
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const
{
    // row i of the product is the rows of b weighted by row i of this: four wide, so it vectorises
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        const float a0 = m[i][0];
        const float a1 = m[i][1];
        const float a2 = m[i][2];
        const float a3 = m[i][3];
        float row[4];
        for (int j = 0; j < 4; ++j) {
            row[j] = a0 * b.m[0][j] + a1 * b.m[1][j] + a2 * b.m[2][j] + a3 * b.m[3][j];
        }
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = row[j];
        }
    }
    return r;
}

// For an angle of pi/2, c is 0 and s is 1, so the second row becomes (0, 0, 1, 0) and the y axis
// maps onto z.
void Matrix4x4::SetRotationX(float angle)
{
    const float c = Fast_Cos(angle);
    const float s = Fast_Sin(angle);
    *this = Matrix4x4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

void Matrix4x4::SetRotationY(float angle)
{
    const float c = Fast_Cos(angle);
    const float s = Fast_Sin(angle);
    // kept: turns the other way round from X, Z, the axis-angle form and the quaternions
    *this = Matrix4x4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

void Matrix4x4::SetRotationZ(float angle)
{
    const float c = Fast_Cos(angle);
    const float s = Fast_Sin(angle);
    *this = Matrix4x4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void Matrix4x4::SetRotationEuler(const Vector3& euler)
{
    const float cx = Fast_Cos(euler.x);
    const float sx = Fast_Sin(euler.x);
    const float cy = Fast_Cos(euler.y);
    const float sy = Fast_Sin(euler.y);
    const float cz = Fast_Cos(euler.z);
    const float sz = Fast_Sin(euler.z);
    // kept: each axis turns the opposite way to SetRotationX/Y/Z; data and callers rely on it
    *this = Matrix4x4(cz * cy, -cy * sz, -sy, 0, //
                      sz * cx - cz * sy * sx, sz * sy * sx + cz * cx, -cy * sx, 0, //
                      cz * sy * cx + sz * sx, cz * sx - sz * sy * cx, cy * cx, 0, //
                      0, 0, 0, 1);
}

// The axis is normalised first, so any nonzero length gives the same result. Only the upper 3x3 is
// written. With axis (0, 0, 1) this yields m[0][1] = s and m[1][0] = -s, the same as SetRotationZ.
void Matrix4x4::SetRotationAxisAngle(const Vector3& axis, float angle)
{
    const Vector3 n = axis.GetNormal();
    const float c = Fast_Cos(angle);
    const float s = Fast_Sin(angle);
    const float t = 1.0f - c;
    m[0][0] = c + t * n.x * n.x;
    m[1][1] = c + t * n.y * n.y;
    m[2][2] = c + t * n.z * n.z;
    m[0][1] = t * n.x * n.y + s * n.z;
    m[0][2] = t * n.x * n.z - s * n.y;
    m[1][0] = t * n.x * n.y - s * n.z;
    m[1][2] = t * n.y * n.z + s * n.x;
    m[2][0] = t * n.x * n.z + s * n.y;
    m[2][1] = t * n.y * n.z - s * n.x;
}

void Matrix4x4::SetRotationQuaternion(const Quaternion& q)
{
    // The flip is not applied here, and the fourth row and column are then set to identity, so the
    // result is a pure rotation.
    SetRotationQuaternion_Flip(q, false);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

// For a unit quaternion (0, 0, 0, 1), the upper 3x3 comes out as identity. With flip set, all nine
// entries are negated. The fourth row and column are not touched.
void Matrix4x4::SetRotationQuaternion_Flip(const Quaternion& q, bool flip)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    const float sign = flip ? -1.0f : 1.0f;
    m[0][0] = sign * (1.0f - 2.0f * y * y - 2.0f * z * z);
    m[0][1] = sign * (2.0f * x * y + 2.0f * z * w);
    m[0][2] = sign * (2.0f * x * z - 2.0f * y * w);
    m[1][0] = sign * (2.0f * x * y - 2.0f * z * w);
    m[1][1] = sign * (1.0f - 2.0f * x * x - 2.0f * z * z);
    m[1][2] = sign * (2.0f * y * z + 2.0f * x * w);
    m[2][0] = sign * (2.0f * x * z + 2.0f * y * w);
    m[2][1] = sign * (2.0f * y * z - 2.0f * x * w);
    m[2][2] = sign * (1.0f - 2.0f * x * x - 2.0f * y * y);
}

void Matrix4x4::SetRotationTarget(const Vector3& from, const Vector3& to)
{
    Vector3 z = to - from;
    z.Normalize();
    // x = (z.z, 0, -z.x) is horizontal and perpendicular to z, because z.x*z.z - z.z*z.x is 0. y =
    // z x x then completes the basis.
    Vector3 x(z.z, 0.0f, -z.x);
    x.Normalize();
    const Vector3 y = z.Cross(x);
    // kept: the translation stands in the fourth column, not the fourth row
    *this = Matrix4x4(x.x, x.y, x.z, -x.Dot(from), //
                      y.x, y.y, y.z, -y.Dot(from), //
                      z.x, z.y, z.z, -z.Dot(from), //
                      0, 0, 0, 1);
}

void Matrix4x4::SetScale(const Vector3& scale)
{
    *this = Matrix4x4(scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1);
}

void Matrix4x4::SetScale(float scale)
{
    SetScale(Vector3(scale, scale, scale));
}

void Matrix4x4::SetMirrorMatrix(const Plane3& plane)
{
    const float a = plane.normal.x;
    const float b = plane.normal.y;
    const float c = plane.normal.z;
    const float d = plane.d;
    // kept: no identity in the upper 3x3, so this is not a true reflection; nothing calls it
    *this = Matrix4x4(-2 * a * a, -2 * a * b, -2 * a * c, 0, //
                      -2 * a * b, -2 * b * b, -2 * b * c, 0, //
                      -2 * a * c, -2 * b * c, -2 * c * c, 0, //
                      -2 * a * d, -2 * b * d, -2 * c * d, 1);
}

// Starting j at i + 1 swaps each off-diagonal pair exactly once.
void Matrix4x4::Transpose()
{
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            const float t = m[i][j];
            m[i][j] = m[j][i];
            m[j][i] = t;
        }
    }
}

// This is the determinant of the upper 3x3 only, found by cofactor expansion along the first row.
float Matrix4x4::Determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The matrix is inverted as an affine matrix. The upper 3x3 is the adjugate divided by the 3x3
// determinant, the translation row becomes minus the old translation times that inverse, and
// column four is reset. For example, identity with translation (5, 0, 0) gives translation (-5, 0,
// 0). A zero determinant makes the entries infinite or NaN.
Matrix4x4 Matrix4x4::GetInverse() const
{
    const float det = Determinant();
    Matrix4x4 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    for (int j = 0; j < 3; ++j) {
        r.m[3][j] = -(m[3][0] * r.m[0][j] + m[3][1] * r.m[1][j] + m[3][2] * r.m[2][j]);
        r.m[j][3] = 0.0f;
    }
    r.m[3][3] = 1.0f;
    return r;
}

void Matrix4x4::SetViewMatrix(const Vector3& eye, const Vector3& at, Vector3& up)
{
    Vector3 z = at - eye;
    z.Normalize();
    // kept: y comes from up as passed and neither x nor y is normalised; the camera, its frustum
    // and its screen conversions all share this matrix
    const Vector3 y = up - z * up.Dot(z);
    // The caller's up vector is normalised in place.
    up.Normalize();
    const Vector3 x = up.Cross(z);
    m[0][0] = x.x;
    m[1][0] = x.y;
    m[2][0] = x.z;
    m[0][1] = y.x;
    m[1][1] = y.y;
    m[2][1] = y.z;
    m[0][2] = z.x;
    m[1][2] = z.y;
    m[2][2] = z.z;
    // Each translation entry is minus the basis vector dotted with eye, so eye maps to the origin.
    m[3][0] = -x.Dot(eye);
    m[3][1] = -y.Dot(eye);
    m[3][2] = -z.Dot(eye);
    m[3][3] = 1.0f;
}

// For fov pi/2, the cotangent is 1. With zNear 1 and zFar 101, depth is 1.01. A point at zNear
// gives z 0 with w 1, and a point at zFar gives z 101 with w 101, which is 1 after division. The x
// scale is the cotangent times aspect.
void Matrix4x4::SetProjectionMatrix(float fov, float aspect, float zNear, float zFar)
{
    const float half = fov / 2.0f;
    const float cot = Fast_Cos(half) / Fast_Sin(half);
    const float depth = zFar / (zFar - zNear);
    *this = Matrix4x4(cot * aspect, 0, 0, 0, 0, cot, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0);
}

// x and y are scaled by 2 over width and height. z is scaled by 1 over (zFar - zNear) with no
// offset, and w stays 1.
void Matrix4x4::SetProjectionMatrix_Orthgonal(float width, float height, float zNear, float zFar)
{
    *this = Matrix4x4(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zFar - zNear), 0, 0, 0, 0, 1);
}

} // namespace QuorGameEngine
