// The own pet the character chapter brought: placed beside its owner with a stop, a warp and a
// stop, then left near its owner it idles and tells the server each idle action. Its requests
// pass at any point of the road from here on, since the pet goes on thinking. Then the server
// sends the pet's full record (name "Bori", level 5, its owner the own character) and a wildness
// of 91, which warns the player. Ctrl and a click on the pet open its ring menu, whose first entry
// opens the pet window; the name typed there goes to the server, which takes it. The command
// bar's Call gives the pet its new order, and Attack Together gives back the one it had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "SpawnPictures.h"
#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"
#include "writers/PetRecordWriter.h"

namespace {

using namespace spawnpictures;

// The pet of the character chapter's spawn, and its owner: the own character. Only the own
// character's pet answers the mouse.
constexpr unsigned kPetId = 950;
constexpr unsigned kOwnerId = 7001;
constexpr int kPetWindow = 81;
constexpr int kPetMenu = 10003;
// The ring menu's "Status" entry.
constexpr std::uint32_t kStatusImage = 837;
// The pet window opens in the right column.
constexpr int kRightColumn = 740;
constexpr int kNameEdit = 6, kRename = 7;
constexpr std::uint32_t kAlertRed = 0xFFFF0000;
// Where the system messages stand.
constexpr int kMessagesLeft = 0, kMessagesTop = 540, kMessagesRight = 330, kMessagesBottom = 670;

std::string PetData()
{
    QuorTools::WirePetRecord pet;
    pet.id = kPetId;
    pet.ownerId = kOwnerId;
    pet.mapId = 1;
    pet.modelType = 1;
    pet.name = "Bori";
    pet.level = 5;
    pet.x = 1003;
    pet.z = 1000;
    pet.maxLife = 120;
    pet.life = 100;
    pet.damage = 11;
    pet.defense = 12;
    pet.attackRating = 13;
    pet.exp = 40;
    pet.expNext = 100;
    pet.petClass = 1;
    pet.wildness = 91;
    return R"({"opcode": "0x353E", "fields": [["u8", 0], )" + QuorTools::PetRecordFieldsJson(pet, true) + "]}";
}

// A control of the pet window where it opens.
QuorTools::DemoControlRect PetWindowControl(int control)
{
    QuorTools::DemoControlRect frame, rect;
    EXPECT_TRUE(QuorTools::DemoFramePlace(kPetWindow, frame));
    EXPECT_TRUE(QuorTools::DemoControlPlace(kPetWindow, control, rect)) << control;
    rect.left += kRightColumn - frame.left;
    rect.top -= frame.top;
    return rect;
}

// The ring menu entry's flat button hue, drawn unlit.
bool StatusEntry(std::uint32_t p)
{
    const std::uint32_t want = QuorTools::DemoRingMenuButtonColour(kStatusImage);
    return std::abs(Red(p) - Red(want)) < 10 && std::abs(Green(p) - Green(want)) < 10 &&
           std::abs(Blue(p) - Blue(want)) < 10;
}

// Ctrl and a click on the pet beside the own character, found in a fresh capture; then the
// captures until the ring menu's Status entry shows. False when it never does.
bool OpenRingMenu(worldroad::Road& road, int& x, int& y)
{
    const std::string ctrlDown = "WM_KEYDOWN 17 " + std::to_string(29 << 16 | 1);
    const std::string ctrlUp = "WM_KEYUP 17 " + std::to_string(0xC0000000u | 29u << 16 | 1u);
    for (int attempt = 0; attempt < 3; ++attempt) {
        worldroad::Picture view;
        if (!road.Capture("pet-aim", view, 300))
            return false;
        int px = 0, py = 0;
        if (!CentreNearOwn(view, BlueBody, px, py))
            continue;
        const std::string at = scriptedclient::Point(px, py);
        // The mouse rests on the pet first, so that the scene has picked it when the button goes down.
        road.Script({"+100 " + ctrlDown, "+100 WM_MOUSEMOVE 0 " + at, "+300 WM_LBUTTONDOWN 9 " + at,
                     "wait frames 2 10000", "+0 WM_LBUTTONUP 8 " + at, "+100 " + ctrlUp,
                     "wait shown " + std::to_string(kPetMenu) + " 3000"});
        for (int look = 0; look < 6; ++look) {
            worldroad::Picture menu;
            if (!road.Capture("pet-menu", menu, 300))
                return false;
            const bool shown = scriptedclient::FindPixels(
                menu, [&](int qx, int qy) { return !worldroad::OverWindow(qx, qy) && StatusEntry(menu.At(qx, qy)); }, x,
                y, menu.height);
            if (shown)
                return true;
        }
    }
    return false;
}

const bool pets = worldroad::AddChapter({
    9750,
    "pets",
    worldroad::kOwnPetRequests,
    "",
    R"(      {"wait": 10},
      {"send": [)" +
        PetData() +
        R"(, {"opcode": "0x354C", "fields": [["u32", 0], ["u32", 950], ["u8", 91]]}]},
      {"expect": {"opcode": "0x353F", "fields": [["u32", null], ["u32", 950], ["str", "Rex"]]}},
      {"send": [{"opcode": "0x3540", "fields": [["u8", 0], ["u32", 950], ["str", "Rex"]]}]},
      {"wait": 6})",
    [](worldroad::Road& road) {
        EXPECT_TRUE(road.WaitForLog("channel: recv 0x350f", 20)) << "no idle action";
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x354c", 30)) << road.ServerLog();
        worldroad::Picture uncalled;
        ASSERT_TRUE(road.Capture("pet-uncalled", uncalled, 800));

        int x = 0, y = 0;
        ASSERT_TRUE(OpenRingMenu(road, x, y)) << "no ring menu over the pet";
        road.Script(scriptedclient::Click(x, y));
        road.Script({"wait shown " + std::to_string(kPetWindow) + " 5000"});
        // The name shown is replaced by the new one.
        const QuorTools::DemoControlRect edit = PetWindowControl(kNameEdit);
        std::vector<std::string> rename = scriptedclient::Click(edit.left + edit.width - 4, edit.CentreY());
        for (int i = 0; i < 8; ++i)
            rename.push_back("+50 WM_KEYDOWN 8 0");
        rename.push_back("+100 TEXTINPUT Rex");
        const QuorTools::DemoControlRect button = PetWindowControl(kRename);
        for (const std::string& line : scriptedclient::Click(button.CentreX(), button.CentreY()))
            rename.push_back(line);
        road.Script(rename);
        ASSERT_TRUE(road.WaitForLog("channel: sent 0x3540", 30)) << road.ServerLog();
        worldroad::Picture renamed;
        ASSERT_TRUE(road.Capture("pet-renamed", renamed, 800));
        // Left as found: the window shut.
        road.Script({"+200 WM_KEYDOWN 27 " + std::to_string(1 << 16 | 1),
                     "+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});

        road.Script(scriptedclient::ClickControl(99, 1));
        road.Script({"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        worldroad::Picture call;
        ASSERT_TRUE(road.Capture("pet-call", call, 800));
        // Left as found: the pets attacking together again.
        road.Script(scriptedclient::ClickControl(99, 2));
        road.Script({"+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(600, 200)});
        worldroad::Picture after;
        ASSERT_TRUE(road.Capture("pet-after", after, 500));
    },
    [](const worldroad::Road& road) {
        // The spawn's placing, logged while the character chapter played.
        const std::string spawn = road.ChapterLog("character");
        std::vector<std::uint8_t> body;
        std::size_t from = 0;
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x350b", body, from)) << "no stop on placing";
        EXPECT_EQ(worldroad::LittleEndian(body, 0, 4), kPetId);
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x3501", body, from)) << "no warp on placing";
        EXPECT_EQ(worldroad::LittleEndian(body, 0, 4), kPetId);
        EXPECT_EQ(worldroad::LittleEndian(body, 4, 4), 1u) << "the map";
        ASSERT_TRUE(worldroad::NextRequest(spawn, "0x350b", body, from)) << "no second stop on placing";

        // Idle near its owner: an idle action of kind 4 with one of the idle states.
        const std::string log = road.ChapterLog("pets");
        from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x350f", body, from)) << "no idle action";
        ASSERT_EQ(body.size(), 8u);
        EXPECT_EQ(body[0], 4);
        EXPECT_EQ(worldroad::LittleEndian(body, 1, 4), kPetId);
        EXPECT_TRUE(body[5] == 24 || body[5] == 25 || body[5] == 27) << "state " << int(body[5]);

        // The typed name sent for the pet, on the map the character stands on.
        from = 0;
        ASSERT_TRUE(worldroad::NextRequest(log, "0x353f", body, from)) << "no rename";
        ASSERT_GE(body.size(), 8u);
        EXPECT_EQ(worldroad::LittleEndian(body, 0, 4), 1u) << "the map";
        EXPECT_EQ(worldroad::LittleEndian(body, 4, 4), kPetId);

        worldroad::Picture uncalled, call, renamed;
        ASSERT_TRUE(worldroad::ReadCapture("pet-renamed", renamed));
        // The new name's glyphs in the window's name control.
        const QuorTools::DemoControlRect name = PetWindowControl(kNameEdit);
        EXPECT_GE(worldroad::CountNear(renamed, 0xFFFFFFFF, name.left, name.top, name.left + name.width,
                                       name.top + name.height, 40),
                  8)
            << "no name in the pet window";
        ASSERT_TRUE(worldroad::ReadCapture("pet-uncalled", uncalled));
        ASSERT_TRUE(worldroad::ReadCapture("pet-call", call));
        // The wildness warning's second line in the alert colour among the system messages.
        EXPECT_GE(
            worldroad::CountNear(uncalled, kAlertRed, kMessagesLeft, kMessagesTop, kMessagesRight, kMessagesBottom, 80),
            20)
            << "no wildness warning";
        // The call's message: a new line in the list.
        EXPECT_GE(Changed(uncalled, call, (kMessagesLeft + kMessagesRight) / 2, (kMessagesTop + kMessagesBottom) / 2,
                          (kMessagesRight - kMessagesLeft) / 2, (kMessagesBottom - kMessagesTop) / 2),
                  30)
            << "no call message";
    },
});

} // namespace
