/*
 * Keeps the event buff entries in a map ordered by effect id, holding at most kCapacity of them.
 * It draws the shown entries as a column of icons with titles and a hover tooltip. Handlers add or
 * update entries through Add, AddTimed and AddLine, and ShowEntry and HideEntry toggle them; the
 * calls that change a title or what is shown lay out the rows again. Draw renders icons from the
 * textures LoadIcon put in mapIcons, and HoverIcon then checks the mouse against the fixed icon
 * rectangles built at construction. activeIds drives the local player's event buff flag.
 */
#include "interface/BuffList.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/PopUp.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/QuorPak.h"
#include "d3d9/D3D9.h"
#include "interface/LocalPlayer.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFFFF;
// The first icon stands this far below the list's top value.
constexpr int kFirstIconGap = 10;
// Titles start right of the icons and end at this x.
constexpr int kTitleLeft = 54;
constexpr int kTitleRight = 300;
// The tooltip's anchor: the icon's rectangle moved right and down.
constexpr int kTipShiftLeft = 35;
constexpr int kTipShiftRight = 160;
constexpr int kTipShiftDown = 15;
constexpr BYTE kTipPlacement = 8;
constexpr int kTipFirstLineSize = 2;
constexpr BYTE kTipLineHeight = 15;

bool Inside(const QuorGameEngine::sRect& rect, const QuorGameEngine::sPoint& point)
{
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top && point.y <= rect.bottom;
}

} // namespace

CBuffList::CBuffList()
{
    BuildIconQuads();
}

CBuffList::~CBuffList()
{
    for (ScreenQuad& quad : quads)
        quad.Release();
    mapIcons.clear();
    mapEntries.clear();
}

void CBuffList::BuildIconQuads()
{
    for (int i = 0; i < kCapacity; ++i) {
        // Rows are fixed once built. Row i's icon sits nRowPitch * i below the first, so row 2
        // starts at nTop + 10 + 2 * nRowPitch.
        const int top = nTop + kFirstIconGap + nRowPitch * i;
        rcIcons[i] = {nLeft, top, nLeft + nIconWidth, top + nIconWidth};
        // The half-pixel shift lines the texels up with screen pixels under Direct3D 9.
        const float l = static_cast<float>(rcIcons[i].left) - 0.5f;
        const float t = static_cast<float>(rcIcons[i].top) - 0.5f;
        const float r = static_cast<float>(rcIcons[i].right) - 0.5f;
        const float b = static_cast<float>(rcIcons[i].bottom) - 0.5f;
        const sScreenVertex vertices[4] = {{l, t, 0.0f, 1.0f, kWhite, 0.0f, 0.0f},
                                           {r, t, 0.0f, 1.0f, kWhite, 1.0f, 0.0f},
                                           {l, b, 0.0f, 1.0f, kWhite, 0.0f, 1.0f},
                                           {r, b, 0.0f, 1.0f, kWhite, 1.0f, 1.0f}};
        if (quads[i].Created())
            quads[i].Write(vertices);
        else
            quads[i].Create(vertices);
    }
}

void CBuffList::LoadIcon(int id)
{
    // The texture is stored under its icon id, which Draw looks up through an entry's nIcon. An
    // entry whose icon was never loaded draws no icon.
    mapIcons[id] = QuorGameEngine::QuorPak::GetTexture(id, 1);
}

sBuffEntry& CBuffList::Take(int effectId)
{
    // kept: a full list loses its lowest id even when the call only updates an entry.
    if (mapEntries.size() >= static_cast<std::size_t>(kCapacity))
        mapEntries.erase(mapEntries.begin());
    // operator[] makes the slot, and the entry is created only on first use, so an existing id
    // keeps its lines and title.
    std::unique_ptr<sBuffEntry>& entry = mapEntries[effectId];
    if (!entry)
        entry = std::make_unique<sBuffEntry>();
    return *entry;
}

sBuffEntry* CBuffList::Lookup(int effectId)
{
    auto const found = mapEntries.find(effectId);
    return found != mapEntries.end() ? found->second.get() : nullptr;
}

const sBuffEntry* CBuffList::Find(int effectId) const
{
    auto const found = mapEntries.find(effectId);
    return found != mapEntries.end() ? found->second.get() : nullptr;
}

void CBuffList::AddTimed(int effectId, const std::string& title, BYTE time)
{
    sBuffEntry& entry = Take(effectId);
    entry.strTitle = title;
    entry.byTime = time;
    Layout();
}

void CBuffList::Add(int effectId, int iconId, int value)
{
    sBuffEntry& entry = Take(effectId);
    entry.nIcon = iconId;
    entry.nValue = value;
}

void CBuffList::ClearLines(int effectId)
{
    if (sBuffEntry* entry = Lookup(effectId))
        entry->lines.clear();
}

void CBuffList::AddLine(int effectId, const std::string& text)
{
    sBuffEntry* entry = Lookup(effectId);
    // mended: an entry made here keeps the list at its 20 too.
    if (entry == nullptr)
        entry = &Take(effectId);
    // Lines are keyed by a counter that ClearLines does not reset. New lines keep counting up, and
    // the tooltip still lists them in the order they were added.
    entry->lines[entry->nLineCounter++] = text;
}

void CBuffList::ShowEntry(int effectId)
{
    sBuffEntry* entry = Lookup(effectId);
    if (entry == nullptr)
        return;
    entry->bShown = 1;
    Layout();
    activeIds.insert(effectId);
    g_LocalPlayer.bEventBuffShown = 1;
}

void CBuffList::HideEntry(int effectId)
{
    // The effect has ended even when its entry is gone (cleared or pushed out), so that the
    // flag does not outlive the buffs.
    activeIds.erase(effectId);
    g_LocalPlayer.bEventBuffShown = activeIds.empty() ? 0 : 1;
    sBuffEntry* entry = Lookup(effectId);
    if (entry == nullptr)
        return;
    entry->bShown = 0;
    // The value is zeroed, while the icon, title and lines stay for a later ShowEntry.
    entry->nValue = 0;
    Layout();
}

void CBuffList::HideAll()
{
    for (auto& [id, entry] : mapEntries)
        entry->bShown = 0;
    Layout();
}

void CBuffList::Clear()
{
    mapEntries.clear();
    Layout();
}

void CBuffList::Layout()
{
    QuorGameEngine::sFont* const font = QuorGameEngine::GetFont("Tahoma", 12);
    int row = 0;
    // Hidden entries take no row, so the titles of shown entries stack without gaps in id order.
    for (auto& [id, entry] : mapEntries) {
        if (entry->bShown == 0)
            continue;
        // Example: the third shown entry gets row 2, a title box from x 54 to 300 starting at nTop
        // + 10 + 2 * nRowPitch.
        const int top = nTop + kFirstIconGap + nRowPitch * row;
        rcTitles[row] = {kTitleLeft, top, kTitleRight, top + nRowPitch};
        titles[row].SetParentRect(&rcTitles[row]);
        titles[row].SetText(0, 0, entry->strTitle.c_str(), font, kWhite, 0, 0);
        ++row;
    }
}

void CBuffList::Draw()
{
    // Nothing is drawn without a device, but the hover check below still runs.
    if (IDirect3DDevice9* const device = QuorGameEngine::g_pDirect3DDevice) {
        int row = 0;
        for (auto& [id, entry] : mapEntries) {
            if (entry->bShown == 0 || entry->nIcon == 0)
                continue;
            auto const icon = mapIcons.find(entry->nIcon);
            if (icon == mapIcons.end() || icon->second == nullptr)
                continue;
            // Depth, fog and blending are turned off before each icon, so the quad draws flat over
            // the scene.
            device->SetRenderState(D3DRS_ZENABLE, FALSE);
            device->SetRenderState(D3DRS_FOGENABLE, FALSE);
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
            quads[row].Draw(icon->second);
            // kept: the title of the row is drawn, and rows count only the entries drawn, so
            // an entry whose icon is not loaded leaves its title to the next drawn icon.
            titles[row].Render(0.0f, 0.0f);
            ++row;
        }
    }
    HoverIcon();
}

void CBuffList::HoverIcon()
{
    const QuorGameEngine::sPoint mouse = QuorGameEngine::QuorInput::g_ptMouse;
    QuorGameEngine::CIPopUp* const box = g_LocalPlayer.pItemToolTip.get();
    // kept: every shown entry takes a row here, its icon loaded or not.
    int row = 0;
    for (auto& [id, entry] : mapEntries) {
        if (entry->bShown == 0)
            continue;
        if (Inside(rcIcons[row], mouse)) {
            // The tooltip is rebuilt only when the hovered row changes. Leaving a row resets
            // nHovered, so coming back to it rebuilds the tooltip.
            if (nHovered != row) {
                nHovered = row;
                BuildToolTip(row, *entry);
            }
            if (box != nullptr && !entry->lines.empty())
                box->Draw();
        } else if (nHovered == row) {
            nHovered = -1;
        }
        ++row;
    }
}

void CBuffList::BuildToolTip(int row, const sBuffEntry& entry)
{
    QuorGameEngine::CIPopUp* const box = g_LocalPlayer.pItemToolTip.get();
    if (box == nullptr || entry.lines.empty())
        return;
    const QuorGameEngine::sRect& icon = rcIcons[row];
    // Example: an icon at left 10, top 40, right 42 and bottom 72 anchors the tip at 45, 55, 202,
    // 87.
    const QuorGameEngine::sRect anchor{icon.left + kTipShiftLeft, icon.top + kTipShiftDown, icon.right + kTipShiftRight,
                                       icon.bottom + kTipShiftDown};
    auto line = entry.lines.begin();
    // The first line sets up the tooltip and the rest are appended after it. This needs at least
    // one line, which the check above ensures.
    box->SetToolTip(kTipPlacement, &anchor, 1, line->second.c_str(), kWhite, kTipFirstLineSize);
    for (++line; line != entry.lines.end(); ++line)
        box->AddToolTip(line->second.c_str(), kTipLineHeight, kWhite);
}
