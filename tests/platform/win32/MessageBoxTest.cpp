/*
 * Checks MessageBoxA in headless mode. With no hook, it writes "[caption] text" and a newline to
 * stderr and returns the answer of the type's first button. With a hook set through
 * SetMessageBoxHook, the hook gets the strings unconverted and its return value becomes the
 * answer. TearDown clears the hook after each test so it can't reach the next one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScopedTempDir.h"
#include "win32/MessageBox.h"

namespace {

class HeadlessMessageBox : public ::testing::Test {
protected:
    void TearDown() override { SetMessageBoxHook({}); }
    ScopedEnv headless_{"QUOR_HEADLESS", "1"};
};

TEST_F(HeadlessMessageBox, WritesUtf8AndAnswersTheFirstButton)
{
    struct Case {
        UINT type;
        int answer;
    };
    // Icon flags don't change the answer. Each button set answers with its leftmost button, so
    // Yes/No gives IDYES and Retry/Cancel gives IDRETRY.
    const Case cases[] = {{MB_OK, IDOK},           {MB_OK | MB_ICONERROR, IDOK},
                          {MB_OKCANCEL, IDOK},     {MB_YESNO | MB_ICONERROR, IDYES},
                          {MB_YESNOCANCEL, IDYES}, {MB_RETRYCANCEL, IDRETRY}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // caption "윈도우 생성 실패" (window creation failed), text in ASCII
        const int answer = MessageBoxA(nullptr, "QuorClient is running now",
                                       "\xC0\xA9\xB5\xB5\xBF\xEC \xBB\xFD\xBC\xBA \xBD\xC7\xC6\xD0", c.type);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_EQ(err, "[\xEC\x9C\x88\xEB\x8F\x84\xEC\x9A\xB0 \xEC\x83\x9D\xEC\x84\xB1 \xEC\x8B\xA4\xED\x8C\xA8] "
                       "QuorClient is running now\n");
    }
}

TEST_F(HeadlessMessageBox, HookSeesRawTextAndChoosesTheAnswer)
{
    std::string seenText;
    std::string seenCaption;
    UINT seenType = 0;
    SetMessageBoxHook([&](const std::string& text, const std::string& caption, UINT type) {
        seenText = text;
        seenCaption = caption;
        seenType = type;
        return IDNO;
    });
    testing::internal::CaptureStderr();
    // text "한글"
    EXPECT_EQ(MessageBoxA(nullptr, "\xC7\xD1\xB1\xDB", "Quor", MB_YESNO | MB_ICONQUESTION), IDNO);
    // While a hook is set nothing reaches stderr, and its IDNO is returned even though the first
    // button of MB_YESNO would give IDYES.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(seenText, "\xC7\xD1\xB1\xDB");
    EXPECT_EQ(seenCaption, "Quor");
    EXPECT_EQ(seenType, MB_YESNO | MB_ICONQUESTION);

    SetMessageBoxHook({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "Downloading...\nCancel?", "", MB_YESNO), IDYES);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[] Downloading...\nCancel?\n");
}

TEST_F(HeadlessMessageBox, NullTextsAreEmpty)
{
    testing::internal::CaptureStderr();
    // A null text and a null caption both count as empty strings, giving "[] " and a newline.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[] \n");
}

} // namespace
