// The UI layout files over arbitrary bytes: the input is split into a template file and a
// frame file, loaded on the recording device, then drawn once and given one mouse update. The
// manager calls the handlers make then run on the first frames and their controls (and on a
// control they lack): showing, hiding, moving, the data and strings set and read, tool tips,
// focus, a notice, the pop-up menus, and closing, re-creating and destroying frames, with the
// values from the input's spare bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "InterfaceDevice.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "shared/FileCloser.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"

namespace {

// Kind-4 templates placed by many controls multiply children: larger inputs would only
// measure memory.
constexpr std::size_t kMaxInput = 4096;
// Frames and controls of each the manager calls run on: every call on each pair.
constexpr std::size_t kCalledFrames = 6;
constexpr std::size_t kCalledControls = 6;
// A control id no layout gives.
constexpr int kMissingControl = 9999;

using namespace QuorGameEngine;

constexpr int kSetCodes[] = {
    UISET_TEXT,       UISET_TEXT_STYLE,     UISET_NUMBER,  UISET_VALUE,       UISET_VALUE_OF_MAX, UISET_MODE,
    UISET_FOCUS,      UISET_FOCUS_ON_CLICK, UISET_NUMERIC, UISET_MAX_LENGTH,  UISET_SELECT,       UISET_MOVE_TO,
    UISET_MOVE_BY,    UISET_STATE,          UISET_TEXTURE, UISET_TEXT_COLOR,  UISET_SCROLL_PAGE,  UISET_SCROLL_RANGE,
    UISET_SCROLL_POS, UISET_SCROLL_BY,      UISET_TOOLTIP, UISET_TOOLTIP_ADD, UISET_TOOLTIP_LINE};
constexpr int kGetCodes[] = {UIGET_RECT,    UIGET_MOUSE_ON,    UIGET_FOCUS,        UIGET_SHOW,
                             UIGET_TEXT,    UIGET_LAST_TEXT,   UIGET_TEXT2,        UIGET_VALUE,
                             UIGET_TEXTURE, UIGET_SCROLL_PAGE, UIGET_SCROLL_RANGE, UIGET_SCROLL_POS};
// The notice styles the client shows, and one it does not.
constexpr BYTE kNoticeTypes[] = {55, 56, 60, 61, 63};

void CallControl(CUIManager& manager, int frame, int control, int a, int b)
{
    sFont* const font = GetFont("Arial", 15);
    manager.Show(frame, control);
    manager.IsShow(frame, control);
    manager.IsMouseOn(frame, control);
    manager.IsFocus(frame, control);
    RECT rect{};
    manager.GetRegionData(frame, control, rect);
    for (int code : kGetCodes) {
        manager.GetData(frame, control, code);
        // A short buffer, so that longer texts are cut: what is written is always terminated.
        char text[16];
        std::memset(text, 'x', sizeof text);
        text[0] = '\0';
        manager.GetString(frame, control, text, sizeof text, code);
        if (std::memchr(text, 0, sizeof text) == nullptr)
            __builtin_trap();
    }
    // The overlay takes a texture pointer: none is given.
    for (int code : kSetCodes)
        manager.SetData(frame, control, code, a, b, 0);
    manager.SetString(frame, control, "Lantern", font);
    manager.SetString(frame, control, "Lantern of the west gate", a % 4);
    manager.SetString(frame, control, a * 1000 + b, b % 4);
    manager.SetToolTip(frame, control, static_cast<BYTE>(a), "Title", static_cast<BYTE>(b));
    manager.AddToolTip(frame, control, "A line", static_cast<BYTE>(a));
    manager.AddToolTip(frame, control, static_cast<BYTE>(b), "Another line", static_cast<BYTE>(b));
    manager.SetFocus(frame, control);
    manager.SetReleaseFocus(frame, control);
    manager.Hide(frame, control);
}

void CallManager(CUIManager& manager, int a, int b, int x, int y)
{
    std::vector<int> frames;
    for (const auto& [id, handle] : manager.Frames()) {
        if (frames.size() == kCalledFrames)
            break;
        frames.push_back(id);
    }
    for (int frame : frames) {
        manager.Show(frame, -1);
        manager.ForwardShow(frame);
        manager.SetPosition(frame, x, y);
        std::vector<int> controls = {-1, kMissingControl};
        if (CUIFrameHandle* handle = manager.FindFrame(frame); handle != nullptr && handle->GetFrame() != nullptr) {
            for (CUIControl* control : handle->GetFrame()->GetInteractiveList()) {
                if (controls.size() == kCalledControls + 2)
                    break;
                controls.push_back(control->GetControlId());
            }
        }
        for (int control : controls)
            CallControl(manager, frame, control, a, b);
        manager.Show(frame, -1);
    }
    manager.UpDate();
    manager.Draw();
    manager.ShowNotice("A notice", kNoticeTypes[static_cast<unsigned>(a) % std::size(kNoticeTypes)],
                       static_cast<BYTE>(b), x, y);
    manager.Draw();
    manager.HideNotice(kNoticeTypes[static_cast<unsigned>(a) % std::size(kNoticeTypes)]);
    const int popFrame = frames.empty() ? 0 : frames.front();
    manager.MakePopMenu(x, y, popFrame, 2, 1, a, "First", 0, b, "Second");
    manager.MakePopSubMenu(a % 2, x, y, popFrame, 1, 1, b, "Sub");
    manager.Draw();
    manager.DeletePopSubMenu();
    manager.DeletePopMenu();
    manager.MakePopComboMenu(a, x, y, popFrame, 3, 1, 0, "One", 1, 0, "Two", 0, 0, "Three");
    manager.UpDate();
    manager.Draw();
    manager.DeletePopMenu();
    manager.CloseAll();
    if (!frames.empty()) {
        manager.ReCreate(frames.front());
        manager.Draw();
        manager.Destroy(frames.back());
    }
    manager.Draw();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QuorGameEngine;
    if (size < 8 || size > kMaxInput) {
        return 0;
    }
    // u16 template file length, u16 cursor x, u16 cursor y, the two values of the manager calls,
    // then the two files.
    std::size_t templateBytes = static_cast<std::size_t>(data[0] | (data[1] << 8));
    const int cursorX = static_cast<std::int16_t>(data[2] | (data[3] << 8));
    const int cursorY = static_cast<std::int16_t>(data[4] | (data[5] << 8));
    const int valueA = static_cast<std::int8_t>(data[6]);
    const int valueB = data[7];
    data += 8;
    size -= 8;
    templateBytes = templateBytes < size ? templateBytes : size;
    std::vector<std::uint8_t> templates(data, data + templateBytes);
    std::vector<std::uint8_t> frames(data + templateBytes, data + size);
    // fmemopen needs a size above 0: an empty file becomes one zero byte.
    if (templates.empty()) {
        templates.push_back(0);
    }
    if (frames.empty()) {
        frames.push_back(0);
    }

    RecordingDevice* device = &InterfaceFuzz::Device();
    g_pDirect3DDevice = device;
    g_Device.SetD3DDevice(device);
    g_Device.Clear();
    device->ClearCalls();
    g_nPressedFrame = 0;

    const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
    const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
    if (!templateFile || !frameFile) {
        return 0;
    }
    CUIManager manager;
    if (manager.FileLoad(frameFile.get(), templateFile.get())) {
        manager.Draw();
        for (const auto& [id, handle] : manager.Frames()) {
            sUIInput input;
            input.pos = {cursorX, cursorY};
            handle->Input(&input, 0);
        }
        CallManager(manager, valueA, valueB, cursorX, cursorY);
    }
    manager.Destroy(-1);
    device->ClearCalls();
    // The events the controls posted go with the input.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {}
    return 0;
}
