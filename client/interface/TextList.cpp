/*
 * Keeps text rows in a map ordered by key, so layout stacks them top down in key order from the
 * stored origin. HitTest turns a left-button press over a row into the selection and writes the
 * selection bar's corners into the quad, and Render draws the texts and, once a row is selected,
 * the bar. CGuildBoardList sends a board read request when the selected row is hit again.
 * CTextListHolder owns one list and its factory and forwards each call only while the list exists.
 */
#include "interface/TextList.h"

#include <algorithm>
#include <iterator>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorInput.h"
#include "d3d9/D3D9.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr DWORD kSelectionColour = 0x55999999;
constexpr DWORD kRowColour = 0xFFFFFFFF;

// Corners in the order top-left, top-right, bottom-left, bottom-right, each with texture
// coordinates from 0 to 1.
void QuadCorners(sScreenVertex (&vertices)[4], float left, float top, float right, float bottom)
{
    vertices[0] = {left, top, 0, 1, kSelectionColour, 0, 0};
    vertices[1] = {right, top, 0, 1, kSelectionColour, 1, 0};
    vertices[2] = {left, bottom, 0, 1, kSelectionColour, 0, 1};
    vertices[3] = {right, bottom, 0, 1, kSelectionColour, 1, 1};
}

} // namespace

CTextList::CTextList()
{
    sScreenVertex vertices[4];
    QuadCorners(vertices, 0, 0, 0, 0);
    // Created at zero size so the quad exists before any selection; DrawSelection later writes the
    // real corners.
    quad.Create(vertices);
}

void CTextList::SetLayout(int x, int y, int width, int rowHeight, int value)
{
    // Only stores the values; rows already listed keep their rectangles until the next Layout or
    // an AddItem at or above them.
    nX = x;
    nY = y;
    nWidth = width;
    nRowHeight = rowHeight;
    nLayoutValue = value;
}

void CTextList::AddItem(int key, const std::string& text)
{
    auto row = std::make_unique<sTextListRow>();
    row->text.SetText(0, 0, text.c_str(), QuorGameEngine::GetFont("Tahoma", 12), kRowColour, 0, 0);
    // mended: a key already listed keeps its row and the new one is destroyed; the count is the
    // rows'.
    auto const [at, added] = rows.try_emplace(key, std::move(row));
    nRowCount = static_cast<int>(rows.size());
    // Only the new row and those below it move: a whole board arriving stays linear.
    if (added)
        LayoutFrom(static_cast<std::size_t>(std::distance(rows.begin(), at)));
}

void CTextList::Layout()
{
    LayoutFrom(0);
}

void CTextList::LayoutFrom(std::size_t first)
{
    auto row = rows.begin();
    // first is clamped to the row count, so an index past the end lays out nothing.
    std::advance(row, static_cast<std::ptrdiff_t>(std::min(first, rows.size())));
    for (std::size_t i = first; row != rows.end(); ++row, ++i) {
        // Example: nY 100 and row height 20 put the fourth row (index 3) at top 160, bottom 180.
        int const top = nY + static_cast<int>(i) * nRowHeight;
        row->second->rect = {nX, top, nX + nWidth, top + nRowHeight};
        // The parent rect points into the row itself, which stays in place inside its unique_ptr
        // while the map changes.
        row->second->text.SetParentRect(&row->second->rect);
    }
}

int CTextList::RemoveItem(int key, int selected)
{
    int const removed = selected != 0 ? nSelectedKey : key;
    // mended: nothing selected, or a key not listed, removes nothing and changes nothing.
    if ((selected != 0 && bySelected == 0) || rows.erase(removed) == 0)
        return 0;
    // Removing another key leaves the selection as it is; removing the selected row clears it, so
    // Render stops drawing the bar.
    if (bySelected != 0 && nSelectedKey == removed) {
        bySelected = 0;
        nSelectedKey = 0;
    }
    nRowCount = static_cast<int>(rows.size());
    // Rows below the removed one move up a place, so the whole list is laid out again.
    Layout();
    return removed;
}

bool CTextList::HitTest()
{
    // The selection changes only while the left button is down, and a press outside every row
    // keeps the old one.
    if (QuorGameEngine::QuorInput::g_bLButtonDown == 0)
        return false;
    QuorGameEngine::sPoint const mouse = QuorGameEngine::QuorInput::g_ptMouse;
    for (const auto& [key, row] : rows) {
        const QuorGameEngine::sRect& r = row->rect;
        // Edges are inclusive, so on an edge shared by neighbouring rows the row with the lower
        // key wins.
        if (mouse.x >= r.left && mouse.x <= r.right && mouse.y >= r.top && mouse.y <= r.bottom) {
            nSelectedKey = key;
            DrawSelection(r.left, r.top, r.right, r.bottom);
            bySelected = 1;
            return true;
        }
    }
    return false;
}

void CTextList::DrawSelection(int left, int top, int right, int bottom)
{
    sScreenVertex vertices[4];
    // The bar reaches 5 pixels left of the row, and its top and bottom sit 3 and 5 pixels above
    // the row's.
    QuadCorners(vertices, static_cast<float>(left - 5), static_cast<float>(top - 3), static_cast<float>(right),
                static_cast<float>(bottom - 5));
    quad.Write(vertices);
}

void CTextList::Render()
{
    for (auto& [key, row] : rows)
        row->text.Render(0.0f, 0.0f);
    IDirect3DDevice9* device = QuorGameEngine::g_pDirect3DDevice;
    // mended: the bar shows only once a row is selected; before that its buffer holds nothing.
    if (bySelected == 0 || nRowCount == 0 || device == nullptr || !quad.Created())
        return;
    SetOverlayStates(device);
    quad.Draw(nullptr);
}

void CGuildBoardList::Update()
{
    bool const wasSelected = bySelected != 0;
    int const before = nSelectedKey;
    // A request goes out only when a row was already selected and this hit picks the same key
    // again; a first click, or a click on another row, only selects.
    if (!HitTest() || !wasSelected || nSelectedKey != before)
        return;
    // The request carries the player character's guild id and the selected message key; nothing is
    // sent without a character object.
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr)
        SendGuildBoardRead(g_pMyCharEntry->pObject->dwGuildId, static_cast<DWORD>(nSelectedKey));
}

void CTextListHolder::Create(int kind)
{
    // Other kinds return at once, leaving any earlier list in place.
    if (kind != 0)
        return;
    m_factory = std::make_unique<CGuildBoardListFactory>();
    // A repeated Create of kind 0 replaces the earlier list and factory.
    m_list = m_factory->Create();
}

void CTextListHolder::SetLayout(int x, int y, int width, int rowHeight, int value)
{
    if (m_list)
        m_list->SetLayout(x, y, width, rowHeight, value);
}

void CTextListHolder::Update()
{
    if (m_list)
        m_list->Update();
}

void CTextListHolder::Render()
{
    if (m_list)
        m_list->Render();
}

void CTextListHolder::AddItem(int key, const std::string& text)
{
    if (m_list)
        m_list->AddItem(key, text);
}

int CTextListHolder::RemoveItem(int key, int selected)
{
    return m_list ? m_list->RemoveItem(key, selected) : 0;
}

void CTextListHolder::Release()
{
    // The list is freed before the factory that made it.
    m_list.reset();
    m_factory.reset();
}

void ReleaseTextList(std::unique_ptr<CTextListHolder>& holder)
{
    if (holder) {
        holder->Release();
        holder.reset();
    }
}
