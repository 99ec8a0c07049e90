/*
 * Checks that BBoxOBB3 turns a local centre, a half size and a 4x4 orientation into world data:
 * eight corners, six face centres, twelve triangles, six face planes, an axis-aligned bound and a
 * world centre. Each test builds boxes with translations and Y or Z turns and compares the derived
 * values with numbers worked out by hand. The last three tests probe the intersection queries
 * against segments, axis-aligned boxes and other oriented boxes, including the cases they do not
 * report: containment, a centre lying on a face, and a segment hit farther than 1000 away.
 */
#include <cmath>

#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

using OrientedBoxTest = TableMathTest;

// Puts the offset in row 3, so points are row vectors multiplied from the left. This relies on a
// default Matrix4x4 being the identity, which the identity-oriented boxes below also rely on.
Matrix4x4 Translation(float x, float y, float z)
{
    Matrix4x4 m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A default box is not an identity-oriented unit box: even orient is all zero, and so is every
// derived member.
TEST(OrientedBoxBasicsTest, DefaultIsAllZeroIncludingTheOrientation)
{
    const BBoxOBB3 box;
    EXPECT_EQ(box.center, Vector3());
    EXPECT_EQ(box.halfSize, Vector3());
    for (const auto& row : box.orient.m) {
        for (float v : row) {
            EXPECT_EQ(v, 0.0f);
        }
    }
    EXPECT_EQ(box.bound.min, Vector3());
    EXPECT_EQ(box.corner[7], Vector3());
    EXPECT_EQ(box.facePlane[5].d, 0.0f);
    EXPECT_EQ(box.worldCenter, Vector3());
}

TEST_F(OrientedBoxTest, CornersFaceCentresAndBoundsOfAMovedBox)
{
    // Half size (1, 2, 3) moved by 10 along x gives x in 9..11, y in -2..2 and z in -3..3. The
    // first four corners are the top ones (y = 2), the last four the bottom ones, each four going
    // (-x,-z), (-x,+z), (+x,+z), (+x,-z).
    const BBoxOBB3 box(Vector3(0, 0, 0), Vector3(1, 2, 3), Translation(10, 0, 0));
    const Vector3 corners[8] = {{9, 2, -3},  {9, 2, 3},  {11, 2, 3},  {11, 2, -3},
                                {9, -2, -3}, {9, -2, 3}, {11, -2, 3}, {11, -2, -3}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(box.corner[i], corners[i]) << "corner " << i;
    }
    // Face centres run x-, x+, y-, y+, z-, z+, which is not the face-table order used by the
    // triangles and planes.
    const Vector3 faceCentres[6] = {{9, 0, 0}, {11, 0, 0}, {10, -2, 0}, {10, 2, 0}, {10, 0, -3}, {10, 0, 3}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(box.faceCenter[i], faceCentres[i]) << "face centre " << i;
    }
    // The bound is the min and max over the eight corners.
    EXPECT_EQ(box.bound.min, Vector3(9, -2, -3));
    EXPECT_EQ(box.bound.max, Vector3(11, 2, 3));
    EXPECT_EQ(box.worldCenter, Vector3(10, 0, 0));
    // every top corner is equally high: the first one wins
    EXPECT_EQ(box.GetHeightMax(), corners[0]);
}

TEST_F(OrientedBoxTest, FaceTrianglesRunInTheFaceTableOrderWithReversedCorners)
{
    // Unit half size with an identity orientation, so every face plane lies 1 from the origin.
    const BBoxOBB3 box(Vector3(0, 0, 0), Vector3(1, 1, 1), Matrix4x4());
    // corner numbers of both triangles of each face: the table's (i2, i1, i0) and (i5, i4, i3)
    const int triangles[12][3] = {{3, 1, 0}, {2, 1, 3}, {1, 4, 0}, {5, 4, 1}, {2, 5, 1}, {6, 5, 2},
                                  {3, 6, 2}, {7, 6, 3}, {0, 7, 3}, {4, 7, 0}, {5, 7, 4}, {6, 7, 5}};
    // Triangle 2k and triangle 2k+1 belong to face-table row k.
    for (int f = 0; f < 12; ++f) {
        EXPECT_EQ(box.face[f].p0, box.corner[triangles[f][0]]) << "triangle " << f;
        EXPECT_EQ(box.face[f].p1, box.corner[triangles[f][1]]) << "triangle " << f;
        EXPECT_EQ(box.face[f].p2, box.corner[triangles[f][2]]) << "triangle " << f;
    }
    // faces in table order are top, x-, z+, x+, z-, bottom; their normals point inwards
    const Vector3 inward[6] = {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    for (int k = 0; k < 6; ++k) {
        ExpectNear(box.facePlane[k].normal, inward[k], 1e-7f, "face plane " + std::to_string(k));
        // For the top face, normal (0, -1, 0) and d = 1 give -1 + 1 = 0 at y = 1, so each plane
        // reads n·p + d = 0 and points inside come out positive.
        EXPECT_FLOAT_EQ(box.facePlane[k].d, 1.0f) << "face plane " << k;
        // Only the second triangle of each face is checked against the face normal here.
        ExpectNear(box.face[2 * k + 1].plane.normal, inward[k], 1e-7f, "second triangle " + std::to_string(k));
    }
}

TEST_F(OrientedBoxTest, RotatedBoxBoundsAndHighestCorner)
{
    Matrix4x4 turn;
    turn.SetRotationY(kPiF / 4);
    // turn * Translation applies the 45° turn first and then the lift, so the box stays centred
    // over the origin. In plan its corners reach sqrt(2) on x and z, and y spans 5 ± 1.
    const BBoxOBB3 box(Vector3(0, 0, 0), Vector3(1, 1, 1), turn * Translation(0, 5, 0));
    const float r = std::sqrt(2.0f);
    ExpectNear(box.bound.min, {-r, 4, -r}, 1e-5f, "min");
    ExpectNear(box.bound.max, {r, 6, r}, 1e-5f, "max");
    ExpectNear(box.worldCenter, {0, 5, 0}, 1e-6f, "world centre");

    // tilted about z toward +x: the x+ top corners rise, and corner 2 comes before corner 3
    Matrix4x4 tilt;
    tilt.SetRotationZ(TableAngle(10));
    const BBoxOBB3 tilted(Vector3(0, 0, 0), Vector3(1, 1, 1), tilt);
    // GetHeightMax scans corners in index order, so of two equally high corners the lower index is
    // returned.
    EXPECT_EQ(tilted.GetHeightMax(), tilted.corner[2]);
    EXPECT_EQ(tilted.corner[2].y, tilted.corner[3].y);
    EXPECT_GT(tilted.corner[2].y, tilted.corner[1].y);
}

TEST_F(OrientedBoxTest, ConstructorsAndSettersRebuildTheDerivedData)
{
    // The AABB (0,0,0)-(2,4,6) becomes local centre (1,2,3) and half size (1,2,3). Only the
    // orientation carries the z offset of 100 into the bound.
    const BBoxOBB3 fromBox(BBoxAABB3(Vector3(0, 0, 0), Vector3(2, 4, 6)), Translation(0, 0, 100));
    EXPECT_EQ(fromBox.center, Vector3(1, 2, 3));
    EXPECT_EQ(fromBox.halfSize, Vector3(1, 2, 3));
    EXPECT_EQ(fromBox.bound.min, Vector3(0, 0, 100));
    EXPECT_EQ(fromBox.bound.max, Vector3(2, 4, 106));

    BBoxOBB3 box(Vector3(0, 0, 0), Vector3(1, 1, 1), Matrix4x4());
    // Each setter rebuilds the derived data. With an identity orientation, the world centre equals
    // the new local centre.
    box.SetPosition(Vector3(5, 0, 0));
    EXPECT_EQ(box.worldCenter, Vector3(5, 0, 0));
    // SetSize takes a half size: centre 5 + 2 gives bound.max.x = 7.
    box.SetSize(Vector3(2, 2, 2));
    EXPECT_EQ(box.bound.max, Vector3(7, 2, 2));
    // The new orientation replaces the old one, so only y moves: x 5 ± 2, y 10 ± 2, z ± 2.
    box.SetOrient(Translation(0, 10, 0));
    EXPECT_EQ(box.bound.min, Vector3(3, 8, -2));
    // faceCenter[3] is the y+ face, at 10 + 2 = 12.
    EXPECT_EQ(box.faceCenter[3], Vector3(5, 12, 0));
    // A copy carries the derived triangles along with the inputs.
    const BBoxOBB3 copy = box;
    EXPECT_EQ(copy.face[11].p2, box.face[11].p2);
}

struct SegmentCase {
    const char* name;
    Vector3 a;
    Vector3 b;
    bool hits;
    // Whether the optional out point is written; it can differ from hits.
    bool writesPoint;
    Vector3 point;
};

TEST_F(OrientedBoxTest, SegmentsAgainstTheFaces)
{
    Matrix4x4 turn;
    turn.SetRotationY(kPiF / 4);
    const BBoxOBB3 unit(Vector3(0, 0, 0), Vector3(1, 1, 1), Matrix4x4());
    const BBoxOBB3 turned(Vector3(0, 0, 0), Vector3(1, 1, 1), turn * Translation(10, 0, 0));
    const float r = std::sqrt(2.0f);
    struct BoxCases {
        const BBoxOBB3* box;
        SegmentCase c;
    };
    // Each segment runs from a to b. The reported point is the first face crossing seen from a,
    // and a segment that never crosses a face is no hit, even one lying wholly inside.
    const BoxCases cases[] = {
        {&unit, {"through", {-5, 0.2f, 0.3f}, {5, 0.2f, 0.3f}, true, true, {-1, 0.2f, 0.3f}}},
        {&unit, {"through, from the other side", {5, 0.2f, 0.3f}, {-5, 0.2f, 0.3f}, true, true, {1, 0.2f, 0.3f}}},
        {&unit, {"ending inside", {0.2f, -5, 0.3f}, {0.2f, 0, 0.3f}, true, true, {0.2f, -1, 0.3f}}},
        {&unit, {"passing by", {-5, 3, 0}, {5, 3, 0}, false, false, {}}},
        {&unit, {"wholly inside", {-0.5f, 0, 0}, {0.5f, 0, 0}, false, false, {}}},
        {&unit, {"stopping short", {-5, 0, 0}, {-1.5f, 0, 0}, false, false, {}}},
        {&unit, {"hit farther than 1000", {-2000, 0.2f, 0.3f}, {5, 0.2f, 0.3f}, true, false, {}}},
        // the turned box is the diamond |x - 10| + |z| <= sqrt(2) in plan
        {&turned, {"turned box", {0, 0.1f, 0.3f}, {20, 0.1f, 0.3f}, true, true, {10.3f - r, 0.1f, 0.3f}}},
    };
    for (const BoxCases& bc : cases) {
        const SegmentCase& c = bc.c;
        EXPECT_EQ(bc.box->IsIntersect(c.a, c.b), c.hits) << c.name;
        // Preset to 99s, so an unwritten point can be told from a written one.
        Vector3 out(99, 99, 99);
        EXPECT_EQ(bc.box->IsIntersect(c.a, c.b, &out), c.hits) << c.name;
        ExpectNear(out, c.writesPoint ? c.point : Vector3(99, 99, 99), 1e-4f, c.name);
    }
}

// An AABB counts only when its centre lies strictly inside the oriented box; its extent plays no
// part.
TEST_F(OrientedBoxTest, AxisAlignedBoxCountsOnlyByItsCentreStrictlyInside)
{
    const BBoxOBB3 unit(Vector3(0, 0, 0), Vector3(1, 1, 1), Translation(5, 0, 0));
    EXPECT_TRUE(unit.IsIntersect(BBoxAABB3(Vector3(4.5f, -0.5f, -0.5f), Vector3(5.5f, 0.5f, 0.5f))));
    // Centre (5.05, 0, 0) is inside, though the box reaches 50 past every side.
    EXPECT_TRUE(unit.IsIntersect(BBoxAABB3(Vector3(5, -50, -50), Vector3(5.1f, 50, 50)))) << "huge, centre inside";
    EXPECT_FALSE(unit.IsIntersect(BBoxAABB3(Vector3(5.5f, 0, 0), Vector3(8.5f, 1, 1)))) << "overlaps, centre out";
    // Centre x = 6 lies exactly on the x+ face at 5 + 1, and the strict test rejects it.
    EXPECT_FALSE(unit.IsIntersect(BBoxAABB3(Vector3(5.5f, -1, -1), Vector3(6.5f, 1, 1)))) << "centre on a face";
}

// Box against box counts only when an edge of one box crosses a face of the other.
TEST_F(OrientedBoxTest, OtherBoxesCountWhenTheirEdgesCrossAFace)
{
    const BBoxOBB3 unit(Vector3(0, 0, 0), Vector3(1, 1, 1), Matrix4x4());
    // Spans x 0.5..2.5, so its edges cross the unit box's x+ face at 1.
    const BBoxOBB3 overlapping(Vector3(0, 0, 0), Vector3(1, 0.5f, 0.5f), Translation(1.5f, 0, 0));
    // Spans x 2..4 and leaves a gap of 1 from the unit box.
    const BBoxOBB3 apart(Vector3(0, 0, 0), Vector3(1, 1, 1), Translation(3, 0, 0));
    const BBoxOBB3 inside(Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f), Matrix4x4());
    Matrix4x4 turn;
    turn.SetRotationY(kPiF / 4);
    // a long bar lying diagonally through the box's upper half
    const BBoxOBB3 bar(Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 3), turn * Translation(0, 1, 0));
    EXPECT_TRUE(unit.IsIntersect(overlapping));
    EXPECT_FALSE(unit.IsIntersect(apart));
    EXPECT_FALSE(unit.IsIntersect(inside)) << "containment is not detected";
    EXPECT_FALSE(inside.IsIntersect(unit)) << "nor the other way round";
    EXPECT_TRUE(unit.IsIntersect(bar));
}

} // namespace
} // namespace QuorGameEngine::MathTest
