/*
 * Turns set-up rows into toolkit calls: each row is first reported to the optional test hook, then
 * mapped by its setting to one call on g_pUIManager. The span overload applies a window's rows in
 * array order.
 */
#include "interface/windows/SetupRows.h"

#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "interface/InterfaceGlobals.h"

// Null until a test installs a hook, so until then ReportSetupStep does nothing.
SetupSettingHook g_pfnSetupSettingHook = nullptr;

namespace {

QuorGameEngine::sFont* Arial15()
{
    return QuorGameEngine::GetFont("Arial", 15);
}

} // namespace

void ReportSetupStep(int wnd, int control, SetupSetting setting, int value)
{
    if (g_pfnSetupSettingHook != nullptr)
        g_pfnSetupSettingHook(wnd, control, setting, value);
}

// The one place every set-up step reaches the toolkit.
void ApplySetup(int wnd, const SetupRow& row)
{
    // Reporting comes before the toolkit call and passes only a, so a hook never sees a row's b or
    // text.
    ReportSetupStep(wnd, row.control, row.setting, row.a);
    QuorGameEngine::CUIManager& ui = *g_pUIManager;
    using namespace QuorGameEngine;
    switch (row.setting) {
    case SetupSetting::Place: ui.SetPosition(wnd, row.a, row.b); break;
    // Captions always use Arial 15, while StyleCaption passes a to the toolkit as its style.
    case SetupSetting::Caption: ui.SetString(wnd, row.control, row.text, Arial15()); break;
    case SetupSetting::StyleCaption: ui.SetString(wnd, row.control, row.text, row.a); break;
    case SetupSetting::ToolTip:
        // a and b are narrowed to bytes: the Tip helpers put placement 1 in a and title byte 2 or
        // 0 in b.
        ui.SetToolTip(wnd, row.control, static_cast<BYTE>(row.a), row.text, static_cast<BYTE>(row.b));
        break;
    case SetupSetting::MaxLength: ui.SetData(wnd, row.control, UISET_MAX_LENGTH, row.a, 0, 0); break;
    case SetupSetting::Numeric: ui.SetData(wnd, row.control, UISET_NUMERIC, row.a, 0, 0); break;
    case SetupSetting::FocusOnClick: ui.SetData(wnd, row.control, UISET_FOCUS_ON_CLICK, row.a, 0, 0); break;
    case SetupSetting::State: ui.SetData(wnd, row.control, UISET_STATE, row.a, 0, 0); break;
    case SetupSetting::Texture: ui.SetData(wnd, row.control, UISET_TEXTURE, row.a, 0, 0); break;
    case SetupSetting::Mode: ui.SetData(wnd, row.control, UISET_MODE, row.a, 0, 0); break;
    case SetupSetting::ScrollRange: ui.SetData(wnd, row.control, UISET_SCROLL_RANGE, row.a, 0, 0); break;
    case SetupSetting::ScrollPage: ui.SetData(wnd, row.control, UISET_SCROLL_PAGE, row.a, 0, 0); break;
    case SetupSetting::ScrollPos: ui.SetData(wnd, row.control, UISET_SCROLL_POS, row.a, 0, 0); break;
    case SetupSetting::Value: ui.SetData(wnd, row.control, UISET_VALUE, row.a, 0, 0); break;
    case SetupSetting::Number: ui.SetString(wnd, row.control, row.a, 0); break;
    case SetupSetting::Hide: ui.Hide(wnd, row.control); break;
    case SetupSetting::Show: ui.Show(wnd, row.control); break;
    // No toolkit step: such steps only reach the hook through ReportSetupStep, and the caller sets
    // the tooltip itself.
    case SetupSetting::SkillToolTip: break;
    }
}

void ApplySetup(int wnd, std::span<const SetupRow> rows)
{
    for (const SetupRow& row : rows)
        ApplySetup(wnd, row);
}
