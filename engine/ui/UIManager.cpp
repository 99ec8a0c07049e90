/*
 * Owns every frame handle by frame id, loaded from a frame file and a template file. m_Shown and
 * m_Front list open frames with pointers that do not own, into m_Frames. Most queries and commands
 * build a get or set record and route it through Ask or Send to one frame. The globals are shared
 * with the controls: the focused edit box, the tooltip and the frame that holds the press.
 * Destroy(-1) empties every table and resets these globals.
 */
#include "QuorGameEngine/UIManager.h"

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIToolTip.h"
#include "d3d9/D3D9.h"
#include "ui/UIFileReader.h"
#include "ui/UIFrame.h"
#include "win32/Files.h"
#include "win32/Text.h"
#include "win32/Window.h"

#include <cstring>

#include "shared/FileCloser.h"
#include <memory>

namespace QuorGameEngine {

// Shared state that controls and frames read and write directly. The constructor points the
// tooltip at the manager's own tooltip.
CUIEditBox* g_pFocusEdit = nullptr;
CUIToolTip* g_pUIToolTip = nullptr;
BYTE g_bUIToolTipShown = 0;
int g_nPressedFrame = 0;
int g_nPostMsg = 0;

namespace {

// Reads every frame with its controls into the table; the reader holds the templates.
void LoadFrames(CUIFileReader& reader, int frameCount, std::map<int, std::unique_ptr<CUIFrameHandle>>& frames,
                std::map<int, CUIFrameHandle*>& shown)
{
    // Set when control records run out partway through a frame, and it ends the outer loop too.
    bool exhausted = false;
    for (int i = 0; i < frameCount && !exhausted; ++i) {
        sUIFrameDef frameDef;
        // A frame record that cannot be read ends loading; frames read before it stay loaded.
        if (!reader.ReadFrame(frameDef)) {
            break;
        }
        auto handle = std::make_unique<CUIFrameHandle>();
        // The controls are still read when Create failed, so the reader stays in step with the
        // next frame's record.
        const bool made = handle->Create(frameDef);
        // A negative count means no controls.
        for (int j = 0; j < frameDef.nControlCount; ++j) {
            sUIControlDef controlDef;
            const CUIFileReader::ControlResult result = reader.ReadControl(controlDef);
            if (result == CUIFileReader::ControlResult::Exhausted) {
                exhausted = true;
                break;
            }
            // Results other than made and exhausted skip that control only.
            if (result == CUIFileReader::ControlResult::Made && made) {
                handle->AddControl(controlDef);
            }
        }
        if (!made) {
            continue;
        }
        // mended: a frame id met again keeps the first frame; the second one, whose records
        // were read to stay in step, is deleted instead of leaking.
        const auto [it, inserted] = frames.try_emplace(frameDef.nFrameId, std::move(handle));
        if (inserted) {
            // Each newly loaded frame starts shown and listed in m_Shown.
            it->second->Show(UI_FRAME_ITSELF);
            shown.try_emplace(frameDef.nFrameId, it->second.get());
        }
    }
}

} // namespace

CUIManager::CUIManager() : m_pToolTip(std::make_unique<CUIToolTip>())
{
    g_pUIToolTip = m_pToolTip.get();
}

CUIManager::~CUIManager()
{
    // mended: frames still loaded are deleted here rather than leaked.
    Destroy(-1);
    // Cleared only while the global still names this manager's tooltip.
    if (g_pUIToolTip == m_pToolTip.get()) {
        g_pUIToolTip = nullptr;
        g_bUIToolTipShown = 0;
    }
}

bool CUIManager::FileLoad(const char* frameFile, const char* templateFile)
{
    CUIFileReader reader;
    if (!reader.LoadTemplates(templateFile)) {
        return false;
    }
    const int frameCount = reader.OpenFrameFile(frameFile);
    // A file with no frames counts as failure, and the templates are freed before returning.
    if (frameCount <= 0) {
        reader.FreeTemplates();
        reader.Close();
        return false;
    }
    LoadFrames(reader, frameCount, m_Frames, m_Shown);
    reader.FreeTemplates();
    reader.Close();
    return true;
}

bool CUIManager::FileLoad(std::FILE* frameFile, std::FILE* templateFile)
{
    CUIFileReader reader;
    if (!reader.LoadTemplates(templateFile)) {
        return false;
    }
    const int frameCount = reader.OpenFrameFile(frameFile);
    if (frameCount <= 0) {
        reader.FreeTemplates();
        return false;
    }
    LoadFrames(reader, frameCount, m_Frames, m_Shown);
    reader.FreeTemplates();
    reader.Close();
    return true;
}

void CUIManager::Destroy(int frame)
{
    // A frame id of 0 or more only releases that frame's textures, and the frame stays loaded.
    // Negative ids other than -1 do nothing.
    if (frame >= 0) {
        if (CUIFrameHandle* handle = FindFrame(frame)) {
            handle->ReleaseTextures();
        }
        return;
    }
    if (frame != -1) {
        return;
    }
    for (auto& [id, handle] : m_Frames) {
        handle->ReleaseTextures();
    }
    // The lists of shown frames are cleared before m_Frames because they point into it.
    m_Shown.clear();
    m_Front.clear();
    m_Notices.clear();
    m_Frames.clear();
    // mended: nothing may go on naming what was just deleted.
    g_pFocusEdit = nullptr;
    m_nCaptured = 0;
    g_nPressedFrame = 0;
    g_bUIToolTipShown = 0;
    m_nPopMenu = 0;
    m_nPopSubMenu = 0;
}

void CUIManager::ReCreate(int frame)
{
    if (CUIFrameHandle* handle = FindFrame(frame)) {
        // Reloads textures released by Destroy with the same frame id.
        handle->ReloadTextures();
    }
}

CUIFrameHandle* CUIManager::FindFrame(int frame)
{
    const auto found = m_Frames.find(frame);
    return found != m_Frames.end() ? found->second.get() : nullptr;
}

void CUIManager::Show(int frame, int control)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr) {
        return;
    }
    if (control != UI_FRAME_ITSELF) {
        handle->Show(control);
    } else if (!m_Shown.contains(frame)) {
        handle->Show(UI_FRAME_ITSELF);
        m_Shown.emplace(frame, handle);
    }
}

void CUIManager::ForwardShow(int frame)
{
    CUIFrameHandle* handle = FindFrame(frame);
    // The front list is kept apart from m_Shown, and this does not check m_Shown.
    if (handle != nullptr && !m_Front.contains(frame)) {
        handle->Show(UI_FRAME_ITSELF);
        m_Front.emplace(frame, handle);
    }
}

void CUIManager::Hide(int frame, int control)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr) {
        return;
    }
    if (control != UI_FRAME_ITSELF) {
        handle->Hide(control);
        return;
    }
    // Buttons return to normal and a tooltip of its controls comes down.
    sUIInput cleared;
    // Input in hidden mode with an empty record clears hover and pressed states before the
    // background is hidden.
    handle->Input(&cleared, UI_INPUT_HIDDEN);
    if (m_Shown.erase(frame) != 0 || m_Front.erase(frame) != 0) {
        handle->Hide(UI_FRAME_ITSELF);
    }
    // Notices for the frame are dropped even when it was not listed as shown.
    m_Notices.erase(frame);
}

void CUIManager::CloseAll()
{
    // kept: the backgrounds keep their visible flags.
    m_Shown.clear();
    m_Front.clear();
    m_Notices.clear();
}

bool CUIManager::Send(int frame, sUISetData& data)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr) {
        return false;
    }
    handle->SetData(&data);
    return true;
}

bool CUIManager::Ask(int frame, sUIGetData& data)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr || handle->GetFrame() == nullptr) {
        return false;
    }
    // A missing control makes the query fail, instead of leaving the record untouched and
    // reporting success.
    if (data.nControlId != UI_FRAME_ITSELF && handle->GetFrame()->FindControl(data.nControlId) == nullptr) {
        return false;
    }
    handle->GetData(&data);
    return true;
}

namespace {

// Also fills in the cursor's screen position, or (0, 0) when no position is written.
sUIGetData AskRecord(int control, int code)
{
    sUIGetData data;
    data.nControlId = control;
    data.nCode = code;
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    data.point = {cursor.x, cursor.y};
    return data;
}

} // namespace

bool CUIManager::IsShow(int frame, int control)
{
    // A frame counts as shown from the lists alone, without asking its background. A control also
    // needs its frame listed.
    if (!m_Shown.contains(frame) && !m_Front.contains(frame)) {
        return false;
    }
    if (control == UI_FRAME_ITSELF) {
        return true;
    }
    sUIGetData data = AskRecord(control, UIGET_SHOW);
    return Ask(frame, data) && data.byResult != 0;
}

bool CUIManager::IsMouseOn(int frame, int control)
{
    sUIGetData data = AskRecord(control, UIGET_MOUSE_ON);
    return Ask(frame, data) && data.byResult != 0;
}

bool CUIManager::IsFocus(int frame, int control)
{
    sUIGetData data = AskRecord(control, UIGET_FOCUS);
    return Ask(frame, data) && data.byResult != 0;
}

void CUIManager::GetRegionData(int frame, int control, RECT& rect)
{
    sUIGetData data = AskRecord(control, UIGET_RECT);
    if (Ask(frame, data)) {
        rect = {data.rect.left, data.rect.top, data.rect.right, data.rect.bottom};
    }
}

int CUIManager::GetData(int frame, int control, int code)
{
    sUIGetData data = AskRecord(control, code);
    // A missing frame or control gives 0, the same as a real 0.
    return Ask(frame, data) ? data.nResult : 0;
}

void CUIManager::GetString(int frame, int control, char* out, std::size_t size, int code)
{
    if (out == nullptr || size == 0) {
        return;
    }
    sUIGetData data = AskRecord(control, code);
    if (!Ask(frame, data)) {
        return;
    }
    // mended: bounded by the caller's buffer, cut on a character boundary and terminated.
    const std::size_t length = strnlen(data.szText, sizeof(data.szText));
    std::size_t kept = 0;
    while (kept < length) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(data.szText[kept])) && kept + 1 < length ? 2 : 1;
        if (kept + step > size - 1) {
            break;
        }
        kept += step;
    }
    std::memcpy(out, data.szText, kept);
    out[kept] = '\0';
}

sString CUIManager::GetString(int frame, int control, int code)
{
    sUIGetData data = AskRecord(control, code);
    if (!Ask(frame, data)) {
        return {};
    }
    // strnlen bounds the copy at the array size, even when szText has no terminator.
    return sString(data.szText, strnlen(data.szText, sizeof(data.szText)));
}

namespace {

sUISetData SetRecord(int control, int code, int a = 0, int b = 0, const char* text = nullptr)
{
    sUISetData data;
    data.nControlId = control;
    data.nCode = code;
    data.a = a;
    data.b = b;
    data.pText = text;
    return data;
}

} // namespace

void CUIManager::SetData(int frame, int control, int code, int a, int b, std::uintptr_t value)
{
    sUISetData data = SetRecord(control, code, a, b);
    // value carries an extra payload; CUIImage, for one, reads it as a texture for its overlay.
    data.dwValue = value;
    Send(frame, data);
}

void CUIManager::SetString(int frame, int control, const char* text, sFont* font)
{
    sUISetData data = SetRecord(control, UISET_TEXT, 0, 0, text);
    data.pFont = font;
    Send(frame, data);
}

void CUIManager::SetString(int frame, int control, const char* text, int style)
{
    sUISetData data = SetRecord(control, UISET_TEXT_STYLE, style, 0, text);
    Send(frame, data);
}

void CUIManager::SetString(int frame, int control, int number, int style)
{
    sUISetData data = SetRecord(control, UISET_NUMBER, number, style);
    Send(frame, data);
}

void CUIManager::SetPosition(int frame, int x, int y)
{
    // Sent to the frame itself, so the background and every mapped control get the move.
    sUISetData data = SetRecord(UI_FRAME_ITSELF, UISET_MOVE_TO, x, y);
    Send(frame, data);
}

void CUIManager::SetToolTip(int frame, int control, BYTE placement, const char* title, BYTE style)
{
    sUISetData data = SetRecord(control, UISET_TOOLTIP, placement, style, title);
    Send(frame, data);
}

void CUIManager::AddToolTip(int frame, int control, const char* text, BYTE colour)
{
    sUISetData data = SetRecord(control, UISET_TOOLTIP_ADD, colour, 0, text);
    Send(frame, data);
}

void CUIManager::AddToolTip(int frame, int control, BYTE line, const char* text, BYTE colour)
{
    sUISetData data = SetRecord(control, UISET_TOOLTIP_LINE, line, colour, text);
    Send(frame, data);
}

void CUIManager::SetFocus(int frame, int control)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr || handle->GetFrame() == nullptr) {
        return;
    }
    if (control == UI_FRAME_ITSELF) {
        // Focus on the frame itself only sets the pressed frame.
        g_nPressedFrame = frame;
        return;
    }
    if (handle->GetFrame()->FindControl(control) == nullptr) {
        return;
    }
    sUISetData data = SetRecord(control, UISET_FOCUS, 1);
    handle->SetData(&data);
    // Remembers which frame took focus for a control.
    m_nCaptured = frame;
}

void CUIManager::SetReleaseFocus(int frame, int control)
{
    CUIFrameHandle* handle = FindFrame(frame);
    if (handle == nullptr || handle->GetFrame() == nullptr) {
        return;
    }
    if (control == UI_FRAME_ITSELF) {
        g_nPressedFrame = 0;
        return;
    }
    if (handle->GetFrame()->FindControl(control) == nullptr) {
        return;
    }
    sUISetData data = SetRecord(control, UISET_FOCUS, 0);
    handle->SetData(&data);
    sUIInput cleared;
    // Hidden-mode input after the release clears any hover or pressed look that is left on the
    // frame's controls.
    handle->Input(&cleared, UI_INPUT_HIDDEN);
}

bool CUIManager::IsMouseOnFrame(int /*frame*/) const
{
    // kept: the argument is not looked at; the chat logs do not count as interface.
    return g_nPressedFrame != 0 && g_nPressedFrame != 50 && g_nPressedFrame != 80;
}

} // namespace QuorGameEngine
