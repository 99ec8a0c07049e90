/*
 * Holds an oriented box as a center, half sizes and an orientation matrix, and caches derived
 * data: transformed corners, face centres, twelve triangles, six face planes, an axis-aligned
 * bound, the highest corner and the mean of the corners. Every constructor and setter reruns
 * BuildInternalData, which keeps the caches matched to the stored values. The intersection tests
 * read only the caches. Segments are tested against the triangles, a box's centre against the
 * planes, and another box's edges against this box's triangles.
 */
#include "QuorGameEngine/QuorMath.h"

namespace QuorGameEngine {

BBoxOBB3::BBoxOBB3(const Vector3& center_, const Vector3& halfSize_, const Matrix4x4& orient_)
    : center(center_),
      halfSize(halfSize_),
      orient(orient_)
{
    BuildInternalData();
}

BBoxOBB3::BBoxOBB3(const BBoxAABB3& box, const Matrix4x4& orient_)
    : center(box.Center()),
      halfSize(box.Size() / 2.0f),
      orient(orient_)
{
    BuildInternalData();
}

void BBoxOBB3::SetPosition(const Vector3& c)
{
    center = c;
    BuildInternalData();
}

void BBoxOBB3::SetSize(const Vector3& h)
{
    halfSize = h;
    BuildInternalData();
}

void BBoxOBB3::SetOrient(const Matrix4x4& orient_)
{
    orient = orient_;
    BuildInternalData();
}

void BBoxOBB3::BuildInternalData()
{
    const Vector3& c = center;
    const Vector3& h = halfSize;
    // The box is laid out axis-aligned around center and then transformed by orient as a whole. A
    // rotation in orient therefore also moves the center unless center is at the origin.
    faceCenter[0] = {c.x - h.x, c.y, c.z};
    faceCenter[1] = {c.x + h.x, c.y, c.z};
    faceCenter[2] = {c.x, c.y - h.y, c.z};
    faceCenter[3] = {c.x, c.y + h.y, c.z};
    faceCenter[4] = {c.x, c.y, c.z - h.z};
    faceCenter[5] = {c.x, c.y, c.z + h.z};
    corner[0] = {c.x - h.x, c.y + h.y, c.z - h.z};
    corner[1] = {c.x - h.x, c.y + h.y, c.z + h.z};
    corner[2] = {c.x + h.x, c.y + h.y, c.z + h.z};
    corner[3] = {c.x + h.x, c.y + h.y, c.z - h.z};
    corner[4] = {c.x - h.x, c.y - h.y, c.z - h.z};
    corner[5] = {c.x - h.x, c.y - h.y, c.z + h.z};
    corner[6] = {c.x + h.x, c.y - h.y, c.z + h.z};
    corner[7] = {c.x + h.x, c.y - h.y, c.z - h.z};
    for (Vector3& p : corner) {
        TransformCoord(p, orient);
    }

    for (int k = 0; k < 6; ++k) {
        TransformCoord(faceCenter[k], orient);
        const std::uint16_t* i = FaceIndex[k];
        // Each face is split into two triangles from six indices in FaceIndex, taken in reverse
        // order. Each face plane comes from its first triangle.
        face[2 * k] = Face3(corner[i[2]], corner[i[1]], corner[i[0]]);
        face[2 * k + 1] = Face3(corner[i[5]], corner[i[4]], corner[i[3]]);
        facePlane[k] = face[2 * k].plane;
    }

    // The bound starts at plus and minus 100000, so any corner within that range replaces both
    // ends.
    bound.min = {100000.0f, 100000.0f, 100000.0f};
    bound.max = {-100000.0f, -100000.0f, -100000.0f};
    heightMax = corner[0];
    Vector3 sum;
    for (const Vector3& p : corner) {
        bound.min = bound.min.Min(p);
        bound.max = bound.max.Max(p);
        if (p.y > heightMax.y) {
            heightMax = p;
        }
        sum += p;
    }
    worldCenter = sum / 8.0f;
}

bool BBoxOBB3::IsIntersect(const Vector3& a, const Vector3& b, Vector3* out) const
{
    if (out == nullptr) {
        for (const Face3& f : face) {
            if (f.IsIntersect(a, b)) {
                return true;
            }
        }
        return false;
    }
    bool hit = false;
    // best starts at 1000, so a hit farther than 1000 from a still returns true but leaves out
    // unwritten.
    float best = 1000.0f;
    for (const Face3& f : face) {
        if (!f.IsIntersect(a, b)) {
            continue;
        }
        hit = true;
        Vector3 point;
        f.plane.Intersect(a, b, point);
        const float distance = a.Distance(point);
        if (distance < best) {
            best = distance;
            *out = point;
        }
    }
    return hit;
}

bool BBoxOBB3::IsIntersect(const BBoxAABB3& box) const
{
    const Vector3 c = box.Center();
    for (const Plane3& p : facePlane) {
        // Only the other box's centre is tested. The result is true only when it lies in front of
        // all six planes.
        if (!p.IsFront(c)) {
            return false;
        }
    }
    return true;
}

bool BBoxOBB3::IsIntersect(const BBoxOBB3& other) const
{
    // Each of the other box's edges is tested as a segment against this box's twelve triangles;
    // this box's own edges are not tested against the other.
    for (const auto& edge : EdgeIndex) {
        const Vector3& a = other.corner[edge[0]];
        const Vector3& b = other.corner[edge[1]];
        for (const Face3& f : face) {
            if (f.IsIntersect(a, b)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace QuorGameEngine
