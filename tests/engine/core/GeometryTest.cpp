/*
 * Checks the plane, triangle, sphere and axis-aligned box types on small cases worked by hand. A
 * Plane3 keeps a normal and d, and its value at a point is normal . p + d; every case here is
 * worked against that value. Crossing and touching are both checked, and touching counts as a hit.
 * Several tests ask each pair both ways round, and Face3 is tried in both windings, so the answers
 * must not depend on argument order or on the direction of the normal.
 */
#include <cmath>

#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

TEST(Plane3Test, FromThreePointsAndFromValues)
{
    // The normal is (b - a) x (c - a) = (1, 0, 0) x (0, 1, 0) = (0, 0, 1), and d = -normal . a.
    const Plane3 floor(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
    EXPECT_EQ(floor.normal, Vector3(0, 0, 1));
    EXPECT_EQ(floor.d, 0.0f);
    // the other winding at height 5 faces down
    const Plane3 roof(Vector3(0, 0, 5), Vector3(0, 1, 5), Vector3(1, 0, 5));
    // (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so d = -(-5) = 5 and the value at any z = 0 point is 5.
    // IsFront is strict: z = 4.9 gives 0.1 and lies in front, while z = 5 gives 0 and does not.
    EXPECT_EQ(roof.normal, Vector3(0, 0, -1));
    EXPECT_EQ(roof.d, 5.0f);
    EXPECT_FLOAT_EQ(roof.GetDistance(Vector3(3, 3, 0)), 5.0f);
    EXPECT_TRUE(roof.IsFront(Vector3(0, 0, 4.9f)));
    EXPECT_FALSE(roof.IsFront(Vector3(0, 0, 5)));
    // a slanted triangle's unit normal; the plane it is asked of does not change
    Plane3 unrelated(1, 2, 3, 4);
    // Normalize returns the unit normal of the three points it is given: (0, 3, 0) x (0, 0, 4) =
    // (12, 0, 0), scaled to (1, 0, 0).
    ExpectNear(unrelated.Normalize(Vector3(0, 0, 0), Vector3(0, 3, 0), Vector3(0, 0, 4)), {1, 0, 0}, 0.0f);
    ExpectNear(unrelated.Normalize(Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)),
               {0.57735027f, 0.57735027f, 0.57735027f}, 1e-7f);
    EXPECT_EQ(unrelated.normal, Vector3(1, 2, 3));
    EXPECT_EQ(unrelated.d, 4.0f);
    // A plane built from a normal and d: (0, 1, 0) . (7, 2, 7) - 2 = 0, so the point is on the
    // plane.
    const Plane3 fromNormal(Vector3(0, 1, 0), -2.0f);
    EXPECT_EQ(fromNormal.GetDistance(Vector3(7, 2, 7)), 0.0f);
}

TEST(Plane3Test, DistanceIsNotDividedByTheNormalLength)
{
    // The normal has length 2, so z = 3 gives 2 x 3 - 4 = 2 rather than the true distance 1.
    const Plane3 plane(0, 0, 2, -4);
    EXPECT_FLOAT_EQ(plane.GetDistance(Vector3(0, 0, 3)), 2.0f);
    EXPECT_FLOAT_EQ(plane.GetDistance(Vector3(5, 5, 0)), -4.0f);
}

struct SegmentCase {
    const char* name;
    Vector3 a;
    Vector3 b;
    bool crosses;
    Vector3 point;
};

TEST(Plane3Test, SegmentsAgainstThePlaneZEqualsZero)
{
    const Plane3 plane(0, 0, 1, 0);
    // The expected points follow a + t (b - a) with t = value(a) / (value(a) - value(b)). The
    // slanted case gives t = 2 / 4 = 0.5 and (2, 3, 0); the uneven one gives t = 3 / 4 and x = 3.
    // When both ends lie on the plane, the first end comes back.
    const SegmentCase cases[] = {
        {"straight through", {0, 0, -1}, {0, 0, 3}, true, {0, 0, 0}},
        {"slanted", {1, 1, 2}, {3, 5, -2}, true, {2, 3, 0}},
        {"uneven ends", {0, 0, -3}, {4, 0, 1}, true, {3, 0, 0}},
        {"first end on the plane", {6, 7, 0}, {0, 0, 5}, true, {6, 7, 0}},
        {"second end on the plane", {0, 0, 5}, {6, 7, 0}, true, {6, 7, 0}},
        {"both ends on the plane", {1, 2, 0}, {5, 6, 0}, true, {1, 2, 0}},
        {"both above", {0, 0, 1}, {0, 0, 2}, false, {}},
        {"both below", {0, 0, -1}, {3, 3, -0.001f}, false, {}},
    };
    for (const SegmentCase& c : cases) {
        EXPECT_EQ(plane.Intersect(c.a, c.b), c.crosses) << c.name;
        // out starts at 99s, so a case without a crossing shows that out is left as it was.
        Vector3 out(99, 99, 99);
        EXPECT_EQ(plane.Intersect(c.a, c.b, out), c.crosses) << c.name;
        ExpectNear(out, c.crosses ? c.point : Vector3(99, 99, 99), 1e-6f, c.name);
    }
}

struct FaceCase {
    const char* name;
    float x;
    float y;
    bool hits;
};

TEST(Face3Test, VerticalSegmentsAgainstATriangleInBothWindings)
{
    // The same triangle in both windings, so its normal points up in one and down in the other.
    const Face3 faces[2] = {Face3(Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 4, 0)),
                            Face3(Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(4, 0, 0))};
    // Points on an edge or a corner count as hits. (2, 2) lies on the long edge x + y = 4, and (3,
    // 3) lies beyond it.
    const FaceCase cases[] = {
        {"inside", 1, 1, true},
        {"through a corner", 0, 0, true},
        {"through the far corner", 4, 0, true},
        {"on an edge", 2, 0, true},
        {"on the long edge", 2, 2, true},
        {"beyond the long edge", 3, 3, false},
        {"left of the triangle", -0.1f, 1, false},
        {"below the triangle", 1, -0.1f, false},
    };
    for (const Face3& face : faces) {
        for (const FaceCase& c : cases) {
            EXPECT_EQ(face.IsIntersect(Vector3(c.x, c.y, -1), Vector3(c.x, c.y, 1)), c.hits)
                << c.name << ", normal " << Describe(face.plane.normal);
        }
        // a segment that stops short of the plane
        EXPECT_FALSE(face.IsIntersect(Vector3(1, 1, -2), Vector3(1, 1, -1)));
    }
}

TEST(Face3Test, IntersectPointOrZero)
{
    // The triangle lies in the plane z = 2.
    const Face3 face(Vector3(0, 0, 2), Vector3(4, 0, 2), Vector3(0, 4, 2));
    ExpectNear(face.GetIntersectPoint(Vector3(1, 1, 0), Vector3(1, 1, 4)), {1, 1, 2}, 1e-6f);
    // the plane is crossed outside the triangle: still its crossing point
    ExpectNear(face.GetIntersectPoint(Vector3(9, 9, 0), Vector3(9, 9, 3)), {9, 9, 2}, 1e-6f);
    // A segment from z = 3 to z = 4 never reaches z = 2, and the zero vector comes back.
    EXPECT_EQ(face.GetIntersectPoint(Vector3(1, 1, 3), Vector3(1, 1, 4)), Vector3(0, 0, 0));
}

TEST(Sphere3Test, RadiusStartsAtZeroAndSpheresTouch)
{
    const Sphere3 point;
    EXPECT_EQ(point.radius, 0.0f);
    EXPECT_EQ(point.center, Vector3(0, 0, 0));
    const Sphere3 a(Vector3(0, 0, 0), 1.0f);
    // Centres 3 apart with radii 1 + 2 = 3 touch, and a distance equal to the radius sum counts as
    // meeting. That is also why two default spheres at one point meet.
    EXPECT_TRUE(a.Intersect(Sphere3(Vector3(3, 0, 0), 2.0f))) << "touching";
    EXPECT_FALSE(a.Intersect(Sphere3(Vector3(3, 0, 0), 1.99f)));
    EXPECT_TRUE(a.Intersect(Sphere3(Vector3(0.5f, 0, 0), 0.1f))) << "inside";
    EXPECT_TRUE(point.Intersect(Sphere3()));
}

TEST(BBoxAABB3Test, CentreSizeAndUnion)
{
    const BBoxAABB3 box(Vector3(-1, 0, 2), Vector3(3, 4, 10));
    EXPECT_EQ(box.Center(), Vector3(1, 2, 6));
    EXPECT_EQ(box.Size(), Vector3(4, 4, 8));
    const BBoxAABB3 other(Vector3(0, -5, 3), Vector3(1, 1, 20));
    // The union takes the smaller min and the larger max on each axis: min(-1, 0), min(0, -5),
    // min(2, 3) give (-1, -5, 2), and max(3, 1), max(4, 1), max(10, 20) give (3, 4, 20). += must
    // give the same box.
    const BBoxAABB3 both = box + other;
    EXPECT_EQ(both.min, Vector3(-1, -5, 2));
    EXPECT_EQ(both.max, Vector3(3, 4, 20));
    BBoxAABB3 grown = box;
    grown += other;
    EXPECT_EQ(grown.min, both.min);
    EXPECT_EQ(grown.max, both.max);
}

struct BoxCase {
    const char* name;
    BBoxAABB3 other;
    bool intersects;
};

TEST(BBoxAABB3Test, BoxesThatShareAFaceIntersect)
{
    const BBoxAABB3 unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // Boxes that only share a face or a corner count as overlapping; boxes 0.01 apart do not.
    const BoxCase cases[] = {
        {"overlap", {{0.5f, 0.5f, 0.5f}, {2, 2, 2}}, true}, {"shared x face", {{1, 0, 0}, {2, 1, 1}}, true},
        {"shared corner", {{1, 1, 1}, {2, 2, 2}}, true},    {"inside", {{0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}}, true},
        {"apart on x", {{1.01f, 0, 0}, {2, 1, 1}}, false},  {"apart on y below", {{0, -2, 0}, {1, -0.01f, 1}}, false},
        {"apart on z", {{0, 0, 1.5f}, {1, 1, 2}}, false},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(unit.Intersect(c.other), c.intersects) << c.name;
        EXPECT_EQ(c.other.Intersect(unit), c.intersects) << c.name << ", other way round";
    }
}

struct SphereBoxCase {
    const char* name;
    Vector3 center;
    float radius;
    bool intersects;
};

TEST(BBoxAABB3Test, SpheresAgainstABox)
{
    const BBoxAABB3 unit(Vector3(0, 0, 0), Vector3(1, 1, 1));
    // The sphere meets the box when the box point nearest its centre is no farther away than the
    // radius. From (3, 0.5, 0.5) that distance is 2. From (2, 2, 2) the nearest point is the
    // corner (1, 1, 1) at sqrt(3), about 1.732, which lies between 1.7 and 1.8.
    const SphereBoxCase cases[] = {
        {"centre inside", {0.5f, 0.5f, 0.5f}, 0.01f, true},
        {"touching the max x face", {3, 0.5f, 0.5f}, 2, true},
        {"wholly beyond max x", {3, 0.5f, 0.5f}, 1.9f, false},
        {"wholly below min y", {0.5f, -2, 0.5f}, 1.5f, false},
        {"reaching the min y face", {0.5f, -2, 0.5f}, 2.5f, true},
        {"near the far corner, reaching", {2, 2, 2}, 1.8f, true}, // distance sqrt(3) = 1.732
        {"near the far corner, short", {2, 2, 2}, 1.7f, false},
    };
    for (const SphereBoxCase& c : cases) {
        const Sphere3 sphere(c.center, c.radius);
        EXPECT_EQ(unit.Intersect(sphere), c.intersects) << c.name;
        EXPECT_EQ(sphere.Intersect(unit), c.intersects) << c.name << ", asked of the sphere";
    }
}

} // namespace
} // namespace QuorGameEngine::MathTest
