// Vectors and matrices of the D3DX math calls.
#include <array>
#include <cmath>
#include <cstring>

#include "d3dx9/D3DX9Math.h"

namespace {

using Rows = std::array<std::array<double, 4>, 4>;

// Reads the sixteen floats from _11 onward in memory order as four rows of four, widened to double
// so the sums in multiplication and inversion build up in double precision. The indexing assumes
// _11 through _44 lie next to each other.
Rows ToRows(const D3DMATRIX& m)
{
    const float* f = &m._11;
    Rows r{};
    for (int i = 0; i < 16; ++i) {
        r[i / 4][i % 4] = f[i];
    }
    return r;
}

// Narrows each double back to float and builds the matrix through the float-array constructor,
// which takes the values in the row order that ToRows produced.
D3DXMATRIX FromRows(const Rows& r)
{
    float f[16];
    for (int i = 0; i < 16; ++i) {
        f[i] = static_cast<float>(r[i / 4][i % 4]);
    }
    return D3DXMATRIX(f);
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero.
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v / length : v;
}

} // namespace

// ---- members --------------------------------------------------------------------------

D3DXVECTOR3& D3DXVECTOR3::operator+=(const D3DXVECTOR3& v)
{
    // Each compound operator computes the binary result and assigns it back, so the compound and
    // binary forms always agree.
    return *this = *this + v;
}
D3DXVECTOR3& D3DXVECTOR3::operator-=(const D3DXVECTOR3& v)
{
    return *this = *this - v;
}
D3DXVECTOR3& D3DXVECTOR3::operator*=(float s)
{
    return *this = *this * s;
}
D3DXVECTOR3& D3DXVECTOR3::operator/=(float s)
{
    return *this = *this / s;
}

// The base is zeroed and then overwritten in full, so values must point to sixteen floats in the
// order _11, _12, … _44.
D3DXMATRIX::D3DXMATRIX(const float* values) : D3DMATRIX{}
{
    std::memcpy(&_11, values, sizeof(D3DMATRIX));
}

// Masking with 3 wraps out-of-range indices instead of reading past the matrix, so (5, 1) reaches
// row 1, column 1.
float& D3DXMATRIX::operator()(unsigned row, unsigned column)
{
    return (&_11)[(row & 3) * 4 + (column & 3)];
}
float D3DXMATRIX::operator()(unsigned row, unsigned column) const
{
    return (&_11)[(row & 3) * 4 + (column & 3)];
}

// Row-vector convention: transforming by the product is the same as transforming by this matrix
// and then by m.
D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& m) const
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &m);
    return product;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& m)
{
    // Passing this as both output and input works because the multiply copies both inputs before
    // it writes.
    return *D3DXMatrixMultiply(this, this, &m);
}

// Compares floats exactly, so -0 equals 0, and any NaN entry makes the matrices unequal.
bool D3DXMATRIX::operator==(const D3DXMATRIX& m) const
{
    for (unsigned i = 0; i < 16; ++i) {
        if ((&_11)[i] != (&m._11)[i]) {
            return false;
        }
    }
    return true;
}

// ---- vectors --------------------------------------------------------------------------

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // The point is a row vector with w = 1, so the fourth row adds the translation. A translation
    // by (5, 0, 0) maps (1, 2, 3) to (6, 2, 3, 1).
    const D3DXVECTOR3 p = *v;
    *out = {p.x * m->_11 + p.y * m->_21 + p.z * m->_31 + m->_41, p.x * m->_12 + p.y * m->_22 + p.z * m->_32 + m->_42,
            p.x * m->_13 + p.y * m->_23 + p.z * m->_33 + m->_43, p.x * m->_14 + p.y * m->_24 + p.z * m->_34 + m->_44};
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 t;
    D3DXVec3Transform(&t, v, m);
    // A point that lands at infinity (w = 0) has no projection; it keeps its homogeneous x, y, z.
    *out = t.w != 0.0f ? D3DXVECTOR3(t.x / t.w, t.y / t.w, t.z / t.w) : D3DXVECTOR3(t.x, t.y, t.z);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    // The copy lets out be the same vector as v. The fourth row is not used, so a translation
    // leaves directions unchanged.
    const D3DXVECTOR3 n = *v;
    *out = {n.x * m->_11 + n.y * m->_21 + n.z * m->_31, n.x * m->_12 + n.y * m->_22 + n.z * m->_32,
            n.x * m->_13 + n.y * m->_23 + n.z * m->_33};
    return out;
}

// ---- matrices -------------------------------------------------------------------------

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // Both inputs are copied before out is written, so out may alias a or b. Entry (i, j) is row i
    // of a dotted with column j of b.
    const Rows x = ToRows(*a);
    const Rows y = ToRows(*b);
    Rows r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = x[i][0] * y[0][j] + x[i][1] * y[1][j] + x[i][2] * y[2][j] + x[i][3] * y[3][j];
        }
    }
    *out = FromRows(r);
    return out;
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    // Cofactor inversion: the twelve 2x2 minors give the determinant and every adjugate entry.
    // Since a is a copy, out may alias m.
    const Rows a = ToRows(*m);
    // 2x2 minors of the top two rows (s) and of the bottom two rows (c), by column pairs.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The determinant is reported even when inversion then fails.
    if (determinant != nullptr) {
        *determinant = static_cast<float>(det);
    }
    // Fails when the determinant rounds to zero as a float, not only when it is zero. For example,
    // scaling each axis by 1e-20 gives a determinant of 1e-60 in double, which becomes 0 as a
    // float. On failure out is left unwritten.
    if (static_cast<float>(det) == 0.0f || !std::isfinite(det)) {
        return nullptr;
    }
    const double k = 1.0 / det;
    Rows r{};
    // Each entry is a cofactor from the minors, placed transposed and scaled by 1/det.
    r[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
    r[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
    r[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
    r[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
    r[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
    r[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
    r[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
    r[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
    r[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
    r[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
    r[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
    r[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
    r[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
    r[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
    r[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
    r[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;
    *out = FromRows(r);
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    // A zero axis stays zero, so the matrix becomes cos(angle) on the diagonal and zero elsewhere.
    // With axis (0, 0, 1) and angle pi/2, the row vector (1, 0, 0) maps to (0, 1, 0).
    const D3DXVECTOR3 n = Normalised(*axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0, //
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0, //
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0, //
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    // Forward runs from eye to at. The right axis is up crossed with forward. The third axis needs
    // no normalising because the other two are unit and perpendicular. If eye equals at, or up is
    // parallel to forward, an axis becomes zero.
    const D3DXVECTOR3 z = Normalised(*at - *eye);
    const D3DXVECTOR3 x = Normalised(Cross(*up, z));
    const D3DXVECTOR3 y = Cross(z, x);
    *out = D3DXMATRIX(x.x, y.x, z.x, 0, //
                      x.y, y.y, z.y, 0, //
                      x.z, y.z, z.z, 0, //
                      -Dot(x, *eye), -Dot(y, *eye), -Dot(z, *eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn, float zf)
{
    // yScale is the cotangent of half the vertical field of view, and xScale divides it by aspect.
    // A fovY of pi/2 gives yScale = 1.
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // With _34 = 1, w takes the view depth, and depth becomes q(z - zn) / z. That is 0 at zn and 1
    // at zf. With zn = 1 and zf = 101, q = 1.01.
    const float q = zf / (zf - zn);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}
