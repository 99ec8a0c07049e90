/*
 * Drives the item recovery list. StartRecoverList blanks the six rows and sets the title,
 * ShowRecoverRow fills in names, and a click on a row stores it as the chosen one in the player's
 * nRecoverRow. Recover and Discard then ask for confirmation with a notice naming the chosen item.
 * ChosenRecoverUid turns the chosen row into its listed unique id, or 0.
 */
#include "interface/windows/ItemRecoverWindow.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/GameText.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/NoticeKinds.h"
#include "interface/WindowIds.h"
#include "interface/windows/Controls.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;

constexpr SetupRow kItemRecover[] = {
    At(740, -2),
    Caption(ItemRecoverControl::Title, "Recover an Item"),
    Caption(ItemRecoverControl::Recover, "Recover"),
    Caption(ItemRecoverControl::Disappeared, "disappeared"),
    Caption(ItemRecoverControl::Cancel, "Cancel"),
};

// The white the list writes its rows in, and the chosen row's colour.
constexpr DWORD kRowColour = 0xFFFFFFFF;
constexpr DWORD kChosenColour = 0xFFFAFA00;
constexpr int kNoticeLeft = 270;
constexpr int kNoticeUp = 90;

// Repaints every row white and forgets the old choice before marking the new one, so at most one
// row has the chosen colour. A click on a row beyond the listed ids leaves nothing chosen: with
// three ids listed, a click on the fifth row gives index 4, which fails the bound and leaves
// nRecoverRow at -1.
void ChooseRow(int control)
{
    CLocalPlayer& player = g_LocalPlayer;
    const int first = ControlId(ItemRecoverControl::FirstRow);
    const int index = control - first;
    CUIManager* ui = g_pUIManager;
    if (ui != nullptr) {
        for (int row = first; row <= ControlId(ItemRecoverControl::LastRow); ++row)
            ui->SetData(WND_ITEM_RECOVER, row, QuorGameEngine::UISET_TEXT_COLOR, 0, 0, kRowColour);
    }
    // mended: the list keeps its chosen row to itself; the shared pending choice and item id
    // are also written by item uses, which made the question name one item and Ok send another.
    player.nRecoverRow = -1;
    if (static_cast<std::size_t>(index) < player.vecRecoverIds.size()) {
        if (ui != nullptr)
            ui->SetData(WND_ITEM_RECOVER, control, QuorGameEngine::UISET_TEXT_COLOR, 0, 0, kChosenColour);
        player.nRecoverRow = index;
    }
}

// Nothing is asked unless a listed row is chosen and has a name; the notice kind tells the
// answer's handler which of the two actions was asked.
void Ask(bool recover)
{
    const CLocalPlayer& player = g_LocalPlayer;
    const auto chosen = static_cast<std::size_t>(player.nRecoverRow);
    if (ChosenRecoverUid() == 0 || chosen >= player.vecRecoverNames.size() || g_pUIManager == nullptr)
        return;
    QuorGameEngine::sString text;
    if (recover)
        FormatString(&text, "Would you recover %s ?", player.vecRecoverNames[chosen].c_str());
    else
        FormatString(&text, "%s", "Would you really let it disappeared? It won't be recovered again");
    // The notice opens above and to the left of the pointer, offset by 270 and 90 pixels.
    const QuorGameEngine::sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
    g_pUIManager->ShowNotice(text.c_str(), NOTICE_STYLE_OK_CANCEL,
                             static_cast<BYTE>(recover ? NOTICE_ITEM_RECOVER : NOTICE_ITEM_DISCARD),
                             mouse.x - kNoticeLeft, mouse.y - kNoticeUp);
}

} // namespace

void SetupItemRecoverWindow()
{
    ApplySetup(WND_ITEM_RECOVER, kItemRecover);
}

// Every row gets a single space and the white colour, so neither the names nor the chosen colour
// of a previous list remain.
void StartRecoverList(BYTE count, BYTE a)
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Arial", 15);
    QuorGameEngine::sString title;
    FormatString(&title, "Please, Choose an item. (%d%d)", count, a);
    ui->SetString(WND_ITEM_RECOVER, ControlId(ItemRecoverControl::ChoiceTitle), title.c_str(), font);
    for (int row = ControlId(ItemRecoverControl::FirstRow); row <= ControlId(ItemRecoverControl::LastRow); ++row) {
        ui->SetString(WND_ITEM_RECOVER, row, " ", font);
        ui->SetData(WND_ITEM_RECOVER, row, QuorGameEngine::UISET_TEXT_COLOR, 0, 0, kRowColour);
    }
}

void ShowRecoverRow(std::size_t row, const std::string& name)
{
    // Six rows, from FirstRow 9 to LastRow 14; a row index of 6 or more is dropped.
    constexpr auto kRows =
        static_cast<std::size_t>(ControlId(ItemRecoverControl::LastRow) - ControlId(ItemRecoverControl::FirstRow) + 1);
    if (g_pUIManager == nullptr || row >= kRows)
        return;
    g_pUIManager->SetString(WND_ITEM_RECOVER, ControlId(ItemRecoverControl::FirstRow) + static_cast<int>(row),
                            name.c_str(), QuorGameEngine::GetFont("Arial", 15));
}

// An nRecoverRow of -1, as ChooseRow sets it when nothing is chosen, gives 0, as does a row past
// the listed ids.
DWORD ChosenRecoverUid()
{
    const CLocalPlayer& player = g_LocalPlayer;
    const int row = player.nRecoverRow;
    if (row < 0 || static_cast<std::size_t>(row) >= player.vecRecoverIds.size())
        return 0;
    return player.vecRecoverIds[static_cast<std::size_t>(row)];
}

void OnItemRecoverEvent(int value)
{
    // Only the low 16 bits name the control; Discard and the captioned Disappeared share control
    // 5.
    const int control = value & 0xFFFF;
    if (control >= ControlId(ItemRecoverControl::FirstRow) && control <= ControlId(ItemRecoverControl::LastRow))
        ChooseRow(control);
    else if (control == ControlId(ItemRecoverControl::Recover))
        Ask(true);
    else if (control == ControlId(ItemRecoverControl::Discard))
        Ask(false);
    else if (control == ControlId(ItemRecoverControl::Close) || control == ControlId(ItemRecoverControl::Cancel))
        g_LocalPlayer.CloseWindow(WND_ITEM_RECOVER);
}
