/*
 * Checks how Frustum builds six planes from a combined view-projection matrix, and how its Visible
 * tests answer for points, spheres and boxes. kCube uses the identity matrix, whose frustum is the
 * cube from -1 to 1. CameraFrustumTest builds a real camera whose planes are worked out in its
 * SetUp. Each test is a table of cases whose expected answers follow from those plane equations,
 * with points and faces lying exactly on a plane as the edge cases. The last test checks that
 * Outside, Inside and FrustumBoxTest::Classify agree with each other and with every cell of a box
 * split into 64.
 */
#include "MathTestSupport.h"

namespace QuorGameEngine::MathTest {
namespace {

// Identity view x projection: the frustum is the cube -1 < x, y, z < 1 with unit normals.
const Frustum kCube{Matrix4x4()};

// Each plane is column 4 plus or minus another column, in the order c4 + c3, c4 - c3, c4 + c1, c4
// - c1, c4 + c2, c4 - c2. Its x, y, z give the normal and its fourth value gives d. For example,
// c4 + c3 = (4+3, 8+7, 12+11, 16+15) = (7, 15, 23, 31).
TEST(FrustumTest, PlanesComeFromTheMatrixColumns)
{
    const Matrix4x4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Frustum f;
    f.Set(m);
    // columns c1 (1 5 9 13), c2 (2 6 10 14), c3 (3 7 11 15), c4 (4 8 12 16)
    const float expected[6][4] = {{7, 15, 23, 31}, {1, 1, 1, 1},    {5, 13, 21, 29},
                                  {3, 3, 3, 3},    {6, 14, 22, 30}, {2, 2, 2, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.plane[i].normal, Vector3(expected[i][0], expected[i][1], expected[i][2])) << "plane " << i;
        EXPECT_EQ(f.plane[i].d, expected[i][3]) << "plane " << i;
    }
    // The matrix constructor gives the same planes as Set. Plane 4 is c4 + c2, whose d is 16 + 14
    // = 30.
    const Frustum copy(m);
    EXPECT_EQ(copy.plane[4].d, 30.0f);
    // A default Frustum has all-zero planes.
    const Frustum empty;
    EXPECT_EQ(empty.plane[0].normal, Vector3());
}

TEST(FrustumTest, IdentityGivesTheUnitCube)
{
    const Vector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(kCube.plane[i].normal, normals[i]) << "plane " << i;
        EXPECT_EQ(kCube.plane[i].d, 1.0f) << "plane " << i;
    }
}

struct PointCase {
    const char* name;
    Vector3 point;
    bool visible;
};

// Visible needs every plane's value, normal . p + d, to be strictly above zero. A point on a face
// gives 0 and so counts as outside.
TEST(FrustumTest, PointsOnAPlaneAreOutside)
{
    const PointCase cases[] = {
        {"centre", {0, 0, 0}, true},
        {"near a corner", {0.99f, -0.99f, 0.99f}, true},
        {"on the right plane", {1, 0, 0}, false},
        {"on the near plane", {0, 0, -1}, false},
        {"on the top plane", {0.5f, 1, 0.5f}, false},
        {"beyond the far plane", {0, 0, 1.5f}, false},
        {"left", {-3, 0, 0}, false},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(kCube.Visible(c.point), c.visible) << c.name;
    }
}

struct SphereCase {
    const char* name;
    Vector3 center;
    float radius;
    bool visible;
};

// A sphere is hidden when some plane's value at its centre is at most -radius. At (2, 0, 0) the x
// < 1 plane gives 1 - 2 = -1, so radius 1 is hidden and radius 1.0001 shows. The sphere at (0, 0,
// 5) gives 1 - 5 = -4 on the far plane, which is above -10, so it shows.
TEST(FrustumTest, SpheresOutsideByAtLeastTheirRadiusAreHidden)
{
    const SphereCase cases[] = {
        {"inside", {0, 0, 0}, 0.5f, true},
        {"centre outside, reaching in", {2, 0, 0}, 1.0001f, true},
        {"touching from outside", {2, 0, 0}, 1.0f, false},
        {"outside", {0, -3, 0}, 1.5f, false},
        {"bigger than the cube", {0, 0, 5}, 10.0f, true},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(kCube.Visible(Sphere3(c.center, c.radius)), c.visible) << c.name;
    }
}

struct BoxCase {
    const char* name;
    BBoxAABB3 box;
    bool visible;
};

// Touching counts as outside. With min x at 1, the box's best corners give 1 - 1 = 0 on the right
// plane and it is hidden, while min x at 0.99 gives 0.01 and it shows.
TEST(FrustumTest, BoxesInsideOutsideAndStraddling)
{
    const BoxCase cases[] = {
        {"inside", {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true},
        {"holding the whole cube", {{-5, -5, -5}, {5, 5, 5}}, true},
        {"straddling the right plane", {{0.5f, -0.5f, -0.5f}, {3, 0.5f, 0.5f}}, true},
        {"touching the right plane from outside", {{1, -0.5f, -0.5f}, {2, 0.5f, 0.5f}}, false},
        {"just inside the right plane", {{0.99f, -0.5f, -0.5f}, {2, 0.5f, 0.5f}}, true},
        {"wholly below", {{-1, -4, -1}, {1, -2, 1}}, false},
        {"wholly beyond the far plane", {{-1, -1, 2}, {1, 1, 4}}, false},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(kCube.Visible(c.box), c.visible) << c.name;
        // An oriented box made from the same box with the identity matrix must give the same
        // answer.
        const BBoxOBB3 oriented(c.box, Matrix4x4());
        EXPECT_EQ(kCube.Visible(oriented), c.visible) << c.name << ", as an oriented box";
    }
}

class CameraFrustumTest : public TableMathTest {
protected:
    void SetUp() override
    {
        TableMathTest::SetUp();
        // eye (0, 0, -10) looking at the origin, 90 degrees, aspect 3:4, near 1, far 101; the planes are
        // 0.75 x < depth, |y| < depth, depth < 101 and 2.01 depth > 1.01 with depth = z + 10
        Matrix4x4 view;
        Vector3 up(0, 1, 0);
        view.SetViewMatrix(Vector3(0, 0, -10), Vector3(0, 0, 0), up);
        Matrix4x4 projection;
        projection.SetProjectionMatrix(kPiF / 2, 0.75f, 1.0f, 101.0f);
        // The planes come from view * projection, the kind of combined matrix kCube stands for
        // with the identity.
        frustum.Set(view * projection);
    }
    Frustum frustum;
};

TEST_F(CameraFrustumTest, PointsAroundACamera)
{
    // Worked through SetUp's planes: z = -9.4 gives depth 0.6 and 2.01 x 0.6 = 1.206 > 1.01, while
    // -9.6 gives 0.804. z = 90 is depth 100 < 101 and z = 92 is depth 102. x = 13 gives 9.75 < 10
    // and x = 14 gives 10.5. y = -10.5 goes past depth 10.
    const PointCase cases[] = {
        {"target", {0, 0, 0}, true},
        {"just past the near plane at depth 0.5", {0, 0, -9.4f}, true},
        {"before the near plane", {0, 0, -9.6f}, false},
        {"behind the camera", {0, 0, -20}, false},
        {"before the far plane", {0, 0, 90}, true},
        {"beyond the far plane", {0, 0, 92}, false},
        {"inside the right edge", {13, 0, 0}, true},
        {"outside the right edge", {14, 0, 0}, false},
        {"inside the left edge", {-13, 0, 0}, true},
        {"below the bottom edge", {0, -10.5f, 0}, false},
        {"inside the top edge", {0, 9.5f, 0}, true},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(frustum.Visible(c.point), c.visible) << c.name;
    }
}

TEST_F(CameraFrustumTest, SpheresCompareUnnormalisedPlaneValues)
{
    // at (14, 0, 0) the right plane's value is 10 - 0.75 x 14 = -0.5 although the sphere's centre is
    // only 0.4 from it: a radius of 0.45 reaches in but the sphere counts as hidden
    const SphereCase cases[] = {
        {"target", {0, 0, 0}, 1, true},
        {"right, radius 0.45", {14, 0, 0}, 0.45f, false},
        {"right, radius 0.6", {14, 0, 0}, 0.6f, true},
        {"far behind", {0, 0, -30}, 5, false},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(frustum.Visible(Sphere3(c.center, c.radius)), c.visible) << c.name;
    }
}

TEST_F(CameraFrustumTest, BoxesAroundACamera)
{
    // In the straddling box, the corner at x = 12, z = 1 gives 0.75 x 12 = 9 < depth 11, so that
    // corner lies inside. The box behind the camera has depths -10 to -5 and fails the near plane.
    const BoxCase cases[] = {
        {"around the target", {{-1, -1, -1}, {1, 1, 1}}, true},
        {"right of the view", {{15, -1, -1}, {17, 1, 1}}, false}, // 0.75 x 15 > depth 11
        {"straddling the right edge", {{12, -1, -1}, {16, 1, 1}}, true},
        {"behind the camera", {{-1, -1, -20}, {1, 1, -15}}, false},
        {"holding the camera", {{-100, -100, -100}, {100, 100, 100}}, true},
    };
    for (const BoxCase& c : cases) {
        EXPECT_EQ(frustum.Visible(c.box), c.visible) << c.name;
    }
}

// A box wholly behind one plane hides every box within it, one wholly inside shows every box
// within it: what lets a whole map cell stand for its blocks.
TEST_F(CameraFrustumTest, ABoxOutsideOrInsideAnswersForEveryBoxWithinIt)
{
    struct Case {
        const char* name;
        BBoxAABB3 box;
        bool outside;
        bool inside;
    };
    const Case cases[] = {
        {"ahead, wholly inside", {{-2, -2, 0}, {2, 2, 4}}, false, true},
        {"behind the camera", {{-5, -5, -30}, {5, 5, -12}}, true, false},
        {"beyond the far plane", {{-5, -5, 95}, {5, 5, 120}}, true, false},
        {"across the right edge", {{5, -1, 0}, {20, 1, 4}}, false, false},
        {"round the eye", {{-3, -3, -12}, {3, 3, -8}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.Outside(c.box), c.outside);
        EXPECT_EQ(frustum.Inside(c.box), c.inside);
        // Outside wins over Inside when choosing the expected side, and Classify must report the
        // same.
        const Frustum::Side side = c.outside  ? Frustum::Side::Outside
                                   : c.inside ? Frustum::Side::Inside
                                              : Frustum::Side::Straddles;
        // Classify works out both answers in one call and must match the two separate calls.
        EXPECT_EQ(QuorGameEngine::FrustumBoxTest(frustum).Classify(c.box), side) << "both answers in one pass";
        // The box is cut into 4 x 4 x 4 cells: i % 4 picks the x step, i / 4 % 4 the y step and i
        // / 16 the z step. For example, i = 37 is the cell at steps (1, 1, 2).
        const Vector3 step = c.box.Size() / 4.0f;
        for (int i = 0; i < 64; ++i) {
            const Vector3 min(c.box.min.x + step.x * static_cast<float>(i % 4),
                              c.box.min.y + step.y * static_cast<float>(i / 4 % 4),
                              c.box.min.z + step.z * static_cast<float>(i / 16));
            const BBoxAABB3 part(min, min + step);
            const Frustum::Side partSide = frustum.Outside(part)  ? Frustum::Side::Outside
                                           : frustum.Inside(part) ? Frustum::Side::Inside
                                                                  : Frustum::Side::Straddles;
            // A test object is made for each cell, and its own Outside must agree with the side it
            // reports.
            const QuorGameEngine::FrustumBoxTest test(frustum);
            EXPECT_EQ(test.Classify(part), partSide) << i;
            EXPECT_EQ(test.Outside(part), partSide == Frustum::Side::Outside) << i;
            // Every cell of a box wholly outside must be hidden, and every cell of a box wholly
            // inside must be shown.
            if (c.outside) {
                EXPECT_FALSE(frustum.Visible(part)) << i;
            }
            if (c.inside) {
                EXPECT_TRUE(frustum.Visible(part)) << i;
            }
        }
        // For the whole box, Visible is exactly the opposite of Outside.
        EXPECT_EQ(frustum.Visible(c.box), !c.outside);
    }
}

} // namespace
} // namespace QuorGameEngine::MathTest
