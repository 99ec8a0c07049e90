// The base of the drawable objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QuorGameEngine/RenderObject.h"

namespace {

using QuorGameEngine::CRenderObject;

TEST(RenderObject, BaseOperationsAnswerTheDefaults)
{
    // A plain base object reports invisible, render type 0, and 1 from Render, PrepareRender and
    // IsValid. SetRenderType leaves the type at 0.
    CRenderObject object;
    EXPECT_EQ(object.IsVisible(), 0);
    EXPECT_EQ(object.GetRenderType(), 0);
    object.SetRenderType();
    EXPECT_EQ(object.GetRenderType(), 0);
    EXPECT_EQ(object.Render(), 1);
    EXPECT_EQ(object.PrepareRender(), 1);
    EXPECT_EQ(object.IsValid(), 1);
}

// A drawable of its own kind that logs which of its operations run.
class LoggingObject : public CRenderObject {
public:
    // The log is borrowed, not owned, so it must outlive the object.
    explicit LoggingObject(std::vector<int>* log) : m_log(log) {}
    // Logging 0 from the destructor shows that deleting through a base pointer reaches the derived
    // destructor.
    ~LoggingObject() override { m_log->push_back(0); }
    void SetRenderType() override
    {
        m_nRenderType = 3;
        m_log->push_back(1);
    }
    int Render() override
    {
        m_log->push_back(2);
        return 5;
    }
    int PrepareRender() override
    {
        m_log->push_back(3);
        m_bVisible = 1;
        return 6;
    }

private:
    std::vector<int>* m_log;
};

TEST(RenderObject, DerivedObjectsAreReachedThroughTheBase)
{
    std::vector<int> log;
    {
        std::unique_ptr<CRenderObject> object = std::make_unique<LoggingObject>(&log);
        object->SetRenderType();
        EXPECT_EQ(object->GetRenderType(), 3);
        EXPECT_EQ(object->IsVisible(), 0);
        EXPECT_EQ(object->PrepareRender(), 6);
        EXPECT_EQ(object->IsVisible(), 1);
        EXPECT_EQ(object->Render(), 5);
        EXPECT_EQ(object->IsValid(), 1);
    }
    // The log holds 1, 3, 2 in call order. The 0 comes last because the unique_ptr destroys the
    // object at the end of the inner scope.
    const std::vector<int> expected = {1, 3, 2, 0};
    EXPECT_EQ(log, expected);
}

} // namespace
