// The item windows on the real UI manager: a layout with every slot control of the item
// windows (all rectangles different), a package with the icons, marks, warning icons and the
// pick-up sounds, an item type table and the martial-art tables, the sends captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../requests/RequestCapture.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "ScopedTempDir.h"
#include "UIManagerHarness.h"
#include "data/ClientApp.h"
#include "data/IndexTable.h"
#include "fmod/Observe.h"
#include "fmod/fmod.h"
#include "interface/HeldItem.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "win32/Random.h"
#include "world/WorldObjectTable.h"
#include "writers/ImageWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpkWriter.h"
#include "writers/WaveWriter.h"

namespace item_windows_test {

// Item types: id, icon, width, height, class, sub-class.
struct ItemTypeRow {
    // The first six int columns of a type row in the item type table, loaded in SetUp in this
    // order.
    int id;
    int icon;
    int width;
    int height;
    int cls;
    int subClass;
};
inline constexpr ItemTypeRow kRing{100, 5001, 1, 1, 7, 0};
inline constexpr ItemTypeRow kArmour{200, 5002, 2, 2, 2, 0};
inline constexpr ItemTypeRow kTallOne{300, 5003, 1, 2, 23, 0};
inline constexpr ItemTypeRow kSword{400, 5004, 2, 2, 1, 0};
inline constexpr ItemTypeRow kHat{500, 5005, 1, 1, 4, 0};
// Shares kSword's icon and size and differs only in sub-class 8.
inline constexpr ItemTypeRow kSpecialSword{600, 5004, 2, 2, 1, 8};
// Every type that SetUp loads into the item type table.
inline constexpr ItemTypeRow kTypes[] = {kRing, kArmour, kTallOne, kSword, kHat, kSpecialSword};

// Martial-art icons: a plain art's and a rebirth art's.
inline constexpr int kSkill = 5;
// The two art icons are also written into the package, so they resolve to textures.
inline constexpr int kSkillIcon = 7001;
inline constexpr int kRebirthSkill = 170;
inline constexpr int kRebirthSkillIcon = 7002;

// Ids of the two sounds SetUp writes into the package, which Heard looks up.
inline constexpr int kSoundPickedUp = 50000556;
inline constexpr int kSoundPutBack = 50000552;

// Control c of a list window lies at (13 c + 50, 11 c + 40), 38 x 38; grid cells from
// (20, 20) on a 41-pixel pitch.
inline sRect ListControl(int control)
{
    // For example, control 5 gives (115, 95, 152, 132); the right and bottom edges are x + 37 and
    // y + 37.
    const int x = 13 * control + 50;
    const int y = 11 * control + 40;
    return {x, y, x + 37, y + 37};
}
inline constexpr int kGridX = 20;
inline constexpr int kGridY = 20;

inline std::string Layout()
{
    // The two template lines come first, then each frame line followed by its controls.
    // StartInterface parses this text as the layout.
    std::string text = "template 6 1 0  0 0 38 38 1 1 0\ntemplate 6 2 0  0 0 400 20 1 1 0\n";
    auto control = [&text](int x, int y, int id) {
        // Each control line carries x, y and the id, with the fixed values 1 and 6 around them.
        text += "control 1 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(id) + " 6\n";
    };
    // A list window is a frame line with the window id, then one control per id at ListControl's
    // position, so every control's rectangle differs.
    auto list = [&](int window, std::initializer_list<int> controls) {
        text += "frame " + std::to_string(window) + " 900 700 255 0\n";
        for (int c : controls) {
            const sRect r = ListControl(c);
            control(r.left, r.top, c);
        }
    };
    auto grid = [&](int first, int cells) {
        // Cell i goes to column i % 6 and row i / 6, so cell 7 lands at (61, 61).
        for (int cell = 0; cell < cells; ++cell)
            control(kGridX + 41 * (cell % 6), kGridY + 41 * (cell / 6), first + cell);
    };
    // The inventory gets list controls 5 to 13, the 36-cell grid as controls 17 to 52, and control
    // 54 below.
    list(WND_INVENTORY, {5, 6, 7, 8, 9, 10, 11, 12, 13});
    grid(17, 36);
    control(20, 500, 54);
    text += "frame " + std::to_string(WND_NPC_TRADE) + " 900 700 255 0\n";
    // The NPC trade grid has 66 cells as controls 7 to 72, in eleven rows of six.
    grid(7, 66);
    control(20, 600, 0);
    text += "frame " + std::to_string(WND_STORE_TABS) + " 100 100 255 0\n";
    list(WND_IMBUE, {5, 6, 7, 8});
    list(WND_PET, {28, 29, 30, 31, 32, 33});
    list(WND_REFINE, {8, 9, 10, 11});
    // The refining fee, wide enough for its text on one line.
    text += "control 2 500 0 6 6\n";
    list(WND_GATHERING, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    list(WND_CHEST_COMBAT, {5, 6, 7});
    list(WND_ITEM_RECOVER, {8, 9, 10, 11, 12, 13, 14, 15});
    return text;
}

// The grid cell's rectangle for an item of w x h cells.
inline sRect Cell(int cell, int w = 1, int h = 1)
{
    // For example, cell 7 with a 2 x 2 item gives (61, 61, 137, 137). Unlike ListControl, the
    // right and bottom add the full 38 per cell.
    const int x = kGridX + 41 * (cell % 6);
    const int y = kGridY + 41 * (cell / 6);
    return {x, y, x + 38 * w, y + 38 * h};
}

inline sItem* MakeItem(const ItemTypeRow& type, DWORD uid)
{
    // Only the type, uid and count are set. The caller owns the returned item.
    auto* item = new sItem;
    item->wTypeId = static_cast<WORD>(type.id);
    item->dwUid = uid;
    item->nCount = 1;
    return item;
}

inline std::vector<sScreenVertex> Vertices(const ScreenQuad& quad)
{
    // Copies the quad's four vertices out of its buffer. If the buffer is missing or the lock
    // fails, it records a failure and returns an empty vector, which QuadRect checks by size.
    std::vector<sScreenVertex> vertices(4);
    void* data = nullptr;
    if (quad.Buffer() == nullptr || FAILED(quad.Buffer()->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        ADD_FAILURE() << "no vertex buffer";
        return {};
    }
    std::memcpy(vertices.data(), data, sizeof(sScreenVertex) * 4);
    quad.Buffer()->Unlock();
    return vertices;
}

// The rectangle a quad covers, from its top-left and bottom-right corners.
inline sRect QuadRect(const ScreenQuad& quad)
{
    const std::vector<sScreenVertex> v = Vertices(quad);
    if (v.size() != 4)
        return {-1, -1, -1, -1};
    // Takes vertex 0 as the top-left and vertex 3 as the bottom-right corner. {-1, -1, -1, -1}
    // marks a quad without readable vertices.
    return {static_cast<int>(v[0].x), static_cast<int>(v[0].y), static_cast<int>(v[3].x), static_cast<int>(v[3].y)};
}

// Forgets the recorded calls and the state cache, so that every texture set is recorded.
inline void StartRecording(RecordingDevice& device)
{
    // Clearing the device's state cache makes each later SetTexture reach the recording device,
    // even for a texture that was set before.
    QuorGameEngine::g_Device.Clear();
    device.ClearCalls();
}

// The textures set on stage 0 before each strip drawn since the calls were cleared.
inline std::vector<const void*> DrawnTextures(const RecordingDevice& device)
{
    std::vector<const void*> textures;
    // Draws before any stage-0 SetTexture report null; textures set on other stages are ignored.
    const void* current = nullptr;
    for (const RecordedCall& call : device.Calls()) {
        if (call.call == D3DCall::SetTexture && call.args[0] == 0)
            current = call.object;
        if (call.call == D3DCall::DrawPrimitive)
            textures.push_back(current);
    }
    return textures;
}

class ItemWindowsTest : public requests_test::RequestTest {
public:
    void SetUp() override
    {
        RequestTest::SetUp();
        std::vector<QuorTools::QpkEntry> entries;
        // Each texture gets its own solid colour, stepping by 0x00101010 per entry.
        std::uint32_t colour = 0xFF203040;
        for (int id : {5001, 5002, 5003, 5004, 5005, 1364, 1365, 1366,     1314,       1307,
                       887,  885,  890,  889,  888,  886,  1071, 50000319, kSkillIcon, kRebirthSkillIcon}) {
            entries.push_back({static_cast<std::uint32_t>(id),
                               QuorTools::kQpkTexture,
                               QuorTools::EncodeBmp(QuorTools::SolidImage(4, 4, colour), 24),
                               {},
                               {}});
            colour += 0x00101010;
        }
        // Each pick-up sound is a short sine-tone wave stored under its id.
        for (int id : {kSoundPickedUp, kSoundPutBack}) {
            QuorTools::QpkEntry sound;
            sound.id = static_cast<std::uint32_t>(id);
            sound.type = QuorTools::kQpkSound;
            sound.data = QuorTools::MakeWave16(QuorTools::SineTone(2205, 1, 22050, 440.0, 0.25), 1, 22050);
            entries.push_back(sound);
        }
        const std::string pak = (dir.Path() / "items.qpk").string();
        ASSERT_TRUE(QuorTools::WriteQpk(pak, entries));
        // With a last argument of 0, setenv keeps a value already in the environment. Loopback is
        // switched on before FSOUND_Init.
        setenv("ALSOFT_DRIVERS", "null", 0);
        FmodUseLoopback(true);
        ASSERT_EQ(FSOUND_Init(44100, 32, 0), 1);
        const char* names[] = {pak.c_str()};
        ASSERT_EQ(QuorGameEngine::QuorPak::InitializeQuorPak(names, 1), 1);
        // Saved here and restored in TearDown; the tests play effects at volume 10.
        savedVolume = g_GameOption.dwEffectVolume;
        g_GameOption.dwEffectVolume = 10;
        // Records every played sample in played, which Heard searches.
        FmodSetPlayHook([this](const FmodPlayRecord& record) { played.push_back(record.sample); });

        // The table has 14 int columns and 1 string column. Each row fills the first six ints from
        // ItemTypeRow and names the type "type <id>".
        IndexFileWriter types(14, 1);
        for (const ItemTypeRow& t : kTypes)
            types.AddRow({{t.id, t.icon, t.width, t.height, t.cls, t.subClass}, {"type " + std::to_string(t.id)}});
        std::vector<std::uint8_t> bytes = types.Bytes();
        ASSERT_EQ(g_idxItemType.LoadFromMemory(bytes.data(), bytes.size()), 1);
        IndexFileWriter arts(4, 0);
        // The art template row pairs kSkill with kSkillIcon.
        arts.AddRow({{kSkill, kSkillIcon}, {}});
        bytes = arts.Bytes();
        ASSERT_EQ(g_idxMugongTemplate.LoadFromMemory(bytes.data(), bytes.size()), 1);
        IndexFileWriter rebirth(4, 0);
        // Two rows share kRebirthSkill; only the second carries kRebirthSkillIcon, in its third
        // column.
        rebirth.AddRow({{kRebirthSkill, 2, 1}, {}}).AddRow({{kRebirthSkill, 1, kRebirthSkillIcon}, {}});
        bytes = rebirth.Bytes();
        ASSERT_EQ(g_idxRebirthMugong.LoadFromMemory(bytes.data(), bytes.size()), 1);

        std::string error;
        // ExtraFrames is appended, so a derived fixture adds its windows to the same layout.
        ui = harness.StartInterface(Layout() + ExtraFrames(), error);
        ASSERT_NE(ui, nullptr) << error;
        // The mouse position and clock start from known values, and TearDown resets both.
        QuorGameEngine::QuorInput::g_ptMouse = {1000, 1000};
        QuorGameEngine::g_dwCurTime = 0;
    }
    void TearDown() override
    {
        // The interface stops first, before the globals it uses are reset.
        harness.StopInterface();
        g_pMyCharEntry = nullptr;
        g_LocalPlayer.bStoreOpen = 0;
        g_LocalPlayer.byInvenPage = 0;
        g_vecDurabilityWarn.clear();
        g_byTooltipBoxType = kNoBoxType;
        g_byHoverBoxType = kNoBoxType;
        SetRandomSource({});
        g_idxItemType.Clear();
        g_idxMugongTemplate.Clear();
        g_idxRebirthMugong.Clear();
        FmodSetPlayHook({});
        // The package is uninitialised before FSOUND_Close; loopback is switched off and the
        // volume restored after.
        QuorGameEngine::QuorPak::UninitializeQuorPak();
        FSOUND_Close();
        FmodUseLoopback(false);
        g_GameOption.dwEffectVolume = savedVolume;
        QuorGameEngine::QuorInput::g_ptMouse = {0, 0};
        QuorGameEngine::g_dwCurTime = 0;
        RequestTest::TearDown();
    }

    // Further frames a test needs, after the item windows' ones.
    virtual std::string ExtraFrames() const { return {}; }

    static CItemContainer* Bag(int page = 0) { return g_LocalPlayer.Container(page); }
    // dynamic_cast yields null when container 2 is not a CItemSlotList.
    static CItemSlotList* Equipment() { return dynamic_cast<CItemSlotList*>(g_LocalPlayer.Container(2)); }
    static CHeldItem& Held() { return *g_LocalPlayer.pHeldItem; }
    // Opens the item window of the type and puts the item, taken from the slot of the window's
    // container (index), on the mouse; null when the container was not made.
    static CItemContainer* OpenWithItemHeld(BYTE type, int index, BYTE slot, sItem* item)
    {
        g_LocalPlayer.OpenItemWindow(type);
        CItemContainer* container = g_LocalPlayer.Container(index);
        // The item is placed and then taken out with RemoveItem(slot, false) and handed to the
        // held item, so it ends on the mouse and not in the slot. On any failure the item is
        // deleted and null returned.
        if (container == nullptr || container->SetItem(slot, item) != 1 || container->RemoveItem(slot, false) != 1) {
            delete item;
            return nullptr;
        }
        Held().HoldItem(item, 1);
        return container;
    }
    static IDirect3DTexture9* Texture(int id, int mode = 1) { return QuorGameEngine::QuorPak::GetTexture(id, mode); }
    bool Heard(int sound) const
    {
        // Compares the pointer GetSound returns for the id against each recorded play.
        const FSOUND_SAMPLE* sample = QuorGameEngine::QuorPak::GetSound(sound, 0);
        for (const FSOUND_SAMPLE* s : played) {
            if (s == sample)
                return true;
        }
        return false;
    }
    RecordingDevice& Device() { return harness.Device(); }

    ScopedTempDir dir;
    quortest::UIManagerHarness harness;
    // Null until SetUp's StartInterface succeeds.
    QuorGameEngine::CUIManager* ui = nullptr;
    std::vector<const FSOUND_SAMPLE*> played;
    DWORD savedVolume = 0;
};

} // namespace item_windows_test
