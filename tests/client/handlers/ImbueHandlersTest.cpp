// The chest combat's result on the demo window: the two pictures by index, the marks and the
// wins line in code page 949.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TradeFixture.h"
#include "handlers/ImbueHandlers.h"
#include "interface/WindowIds.h"
#include "net/Opcodes.h"

namespace quortest {
namespace {

using Lines = std::vector<std::pair<std::string, int>>;

class ImbueHandlersTest : public TradeTest {
protected:
    int Texture(int control) const { return ui->GetData(WND_CHEST_COMBAT, control, QuorGameEngine::UIGET_TEXTURE); }
};

TEST_F(ImbueHandlersTest, TheChestCombatResultSetsThePicturesByIndexAndTheMarks)
{
    struct Case {
        const char* what;
        BYTE left, right, leftMark, rightMark;
        int leftPicture, rightPicture, leftMarkPicture, rightMarkPicture;
    };
    // An index past the tables keeps the picture set before.
    const Case cases[] = {
        {"first pictures, both marks 1", 0, 0, 1, 1, 1521, 1517, 1528, 1529},
        {"last pictures, no marks", 7, 7, 0, 0, 1519, 1523, 1529, 1528},
        {"indexes 8 and 255", 8, 255, 2, 2, 1519, 1523, 1529, 1528},
        {"middle pictures", 3, 4, 1, 0, 1516, 1521, 1528, 1528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Said().clear();
        DispatchToHandler(SC_CHEST_COMBAT_RESULT,
                          MessageBuilder().u8(0).u8(3).u8(c.left).u8(c.right).u8(c.leftMark).u8(c.rightMark));
        EXPECT_EQ(Texture(9), c.leftPicture);
        EXPECT_EQ(Texture(11), c.rightPicture);
        EXPECT_EQ(Texture(13), c.leftMarkPicture);
        EXPECT_EQ(Texture(15), c.rightMarkPicture);
        EXPECT_EQ(Said(), (Lines{{"3 \xC0\xCC\xB0\xE5\xB3\xDF.. \xC0\xDF \xC7\xDF\xB4\xE7 \xA4\xBB", 0}}));
    }
    Said().clear();
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(1));
    EXPECT_EQ(Said(), (Lines{{"Internal error.", 2}}));
    // Cut short or another result: nothing changes.
    Said().clear();
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(0).u8(3).u8(0));
    DispatchToHandler(SC_CHEST_COMBAT_RESULT, MessageBuilder().u8(2));
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(Texture(9), 1516);
}

} // namespace
} // namespace quortest
