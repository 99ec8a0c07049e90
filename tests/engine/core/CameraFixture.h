// A known camera on an 800 x 600 screen.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/EngineCreateInfo.h"
#include "QuorGameEngine/FastMath.h"

namespace QuorGameEngine {
inline void PrintTo(const Vector3& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
} // namespace QuorGameEngine

namespace CameraTest {

using QuorGameEngine::CCamera;
using QuorGameEngine::Vector3;

inline constexpr float kPi = 3.14159274f;

// Eye (5, 2, 3) looking along +x with up +y: view space x = 3 - world z, y = world y - 2,
// z = world x - 5. A field of view of pi/2 (cotangent 1), aspect 0.75, near 1, far 100:
// m11 0.75, m22 1, m33 100/99, m34 1.
inline constexpr float kNear = 1.0f;
inline constexpr float kFar = 100.0f;

inline void SetKnownCamera(CCamera& camera)
{
    camera.SetView({5, 2, 3}, {6, 2, 3}, {0, 1, 0});
    camera.SetProjection(kPi / 2, 0.75f, kNear, kFar);
}

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << ": x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << ": y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << ": z";
}

// Saves and restores the engine globals the camera reads; the screen is 800 x 600.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuorGameEngine::BuildSinTable();
        m_savedInfo = QuorGameEngine::g_EngineInfo;
        m_savedCamera = QuorGameEngine::g_pCurrentCamera;
        SetScreen(800, 600);
        SetKnownCamera(m_camera);
    }
    void TearDown() override
    {
        QuorGameEngine::g_EngineInfo = m_savedInfo;
        QuorGameEngine::g_pCurrentCamera = m_savedCamera;
    }
    static void SetScreen(int width, int height)
    {
        QuorGameEngine::g_EngineInfo.wWidth = static_cast<WORD>(width);
        QuorGameEngine::g_EngineInfo.wHeight = static_cast<WORD>(height);
    }

    CCamera m_camera;

private:
    sQuorGameEngine_CreateInfo m_savedInfo{};
    CCamera* m_savedCamera = nullptr;
};

} // namespace CameraTest
