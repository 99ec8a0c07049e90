// A focused edit box under arbitrary message sequences: WM_CHAR bytes, compositions and
// candidate lists given through the input method's test hook, candidate keys, set-data codes
// with arbitrary values (maximum lengths among them), updates, reads and draws, on the
// recording device with fonts. Each input byte starts one step:
//   0 WM_CHAR b | 1 composition n bytes, flags | 2 candidates n x (length, bytes), notification
//   3 key (VK_PROCESSKEY or b), scan | 4 set-data code, control, int32 | 5 update time16, x, y, held
//   6 get-data code, control | 7 draw, chat window toggled
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "InterfaceDevice.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "ime/Imm.h"
#include "shared/FileCloser.h"
#include "ui/UIFrame.h"
#include "win32/Window.h"
#include "writers/UiLayoutWriter.h"

namespace {

using namespace QuorGameEngine;

constexpr std::size_t kMaxInput = 4096;
// Passed unchanged as the window of every ProcessIME call below.
HWND const kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5A5A));

// Reader is a cursor over the input that never fails: past the end Byte yields 0, so every step
// can read its operands even from a cut-off input.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Returns up to n bytes and fewer when the input runs out; n = 10 with 3 bytes left gives
    // those 3.
    std::string Bytes(std::size_t n)
    {
        std::string out;
        while (n-- > 0 && !Done()) {
            out.push_back(static_cast<char>(Byte()));
        }
        return out;
    }
    // Little-endian: bytes 01 00 00 80 give 0x80000001, which is negative after the cast; missing
    // bytes count as 0.
    std::int32_t Int()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<std::int32_t>(v);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The layout files are built once per process into the static vectors, while each call loads them
// afresh into a new manager; it returns nullptr when either stream fails to open or FileLoad
// fails.
std::unique_ptr<CUIManager> MakeManager()
{
    static std::vector<std::uint8_t> frames;
    static std::vector<std::uint8_t> templates;
    // The empty test keeps the build to the first call; the layout has one frame, 63, with two
    // entries.
    if (frames.empty()) {
        QuorTools::UiLayout layout;
        layout.templates = {{3, 1, 0, {{0, 0, 200, 20, 1.0f, 1.0f, 0}}, {}}};
        layout.frames.push_back({63, 400, 100, 1, 0, {{1, 10, 10, 1, 3}, {1, 10, 50, 2, 3}}, {}});
        frames = QuorTools::BuildUiFrameFile(layout);
        templates = QuorTools::BuildUiTemplateFile(layout);
    }
    // fmemopen reads straight from the static vectors, so they must outlive both streams; "rb"
    // leaves them unwritten.
    const QuorShared::UniqueFile frameFile(fmemopen(frames.data(), frames.size(), "rb"));
    const QuorShared::UniqueFile templateFile(fmemopen(templates.data(), templates.size(), "rb"));
    auto manager = std::make_unique<CUIManager>();
    if (!frameFile || !templateFile || !manager->FileLoad(frameFile.get(), templateFile.get())) {
        return nullptr;
    }
    return manager;
}

// A byte picks a code by modulo, so any byte maps to a listed one: byte 10 gives kSetCodes[10 % 9]
// = UISET_NUMBER.
constexpr int kSetCodes[] = {UISET_TEXT,    UISET_NUMBER,     UISET_MODE,    UISET_FOCUS,  UISET_FOCUS_ON_CLICK,
                             UISET_NUMERIC, UISET_MAX_LENGTH, UISET_MOVE_BY, UISET_MOVE_TO};
constexpr int kGetCodes[] = {UIGET_TEXT, UIGET_LAST_TEXT, UIGET_TEXT2, UIGET_FOCUS, UIGET_RECT};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs over 4096 bytes are skipped whole, which bounds how many steps one run can take.
    if (size > kMaxInput) {
        return 0;
    }
    // Global device, press and message state is reset so nothing from the previous input carries
    // over.
    RecordingDevice* device = &InterfaceFuzz::Device();
    g_Device.Clear();
    device->ClearCalls();
    g_nPressedFrame = 0;
    g_nPostMsg = 0;
    ImeTest_Reset();

    std::unique_ptr<CUIManager> manager = MakeManager();
    if (!manager) {
        return 0;
    }
    CUIFrameHandle* frame = manager->FindFrame(63);
    // Puts a into both a and b, fetches a 15-point Arial font on each call, and hands SetData a
    // text pointer that must stay valid for that call.
    auto setData = [&](int control, int code, int a, const char* text) {
        sUISetData set;
        set.nControlId = control;
        set.nCode = code;
        set.a = a;
        set.b = a;
        set.pText = text;
        set.pFont = GetFont("Arial", 15);
        frame->SetData(&set);
    };
    // Control 1 starts focused before any input step runs.
    setData(1, UISET_FOCUS, 1, nullptr);

    Reader in(data, size);
    while (!in.Done()) {
        // Only the low three bits choose the step: byte 0x0D gives 5, an update.
        switch (in.Byte() % 8) {
        case 0: manager->ProcessIME(kWindow, WM_CHAR, in.Byte(), 1); break;
        case 1: {
            // The composition is up to 15 bytes. Flag bit 0 adds GCS_COMPSTR and bit 1 adds
            // GCS_RESULTSTR; bit 2 makes the result string equal to the composition, otherwise it
            // is empty. With flags 6 only the result is reported, and it holds the composed bytes.
            const std::string bytes = in.Bytes(in.Byte() % 16);
            const std::uint8_t flags = in.Byte();
            ImeTest_SetComposition(bytes);
            ImeTest_SetResult((flags & 4) != 0 ? bytes : std::string());
            const DWORD which = ((flags & 1) != 0 ? GCS_COMPSTR : 0) | ((flags & 2) != 0 ? GCS_RESULTSTR : 0);
            manager->ProcessIME(kWindow, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(which));
            break;
        }
        case 2: {
            // Up to 23 candidates of up to 47 bytes each, then a notification code 0 to 5 as
            // wParam.
            std::vector<std::string> candidates(in.Byte() % 24);
            for (std::string& candidate : candidates) {
                candidate = in.Bytes(in.Byte() % 48);
            }
            ImeTest_SetCandidates(candidates);
            manager->ProcessIME(kWindow, WM_IME_NOTIFY, in.Byte() % 6, 0);
            break;
        }
        case 3: {
            const std::uint8_t key = in.Byte();
            // Odd bytes send VK_PROCESSKEY and even bytes are the key code itself; the next byte
            // lands in bits 16 to 23 of lParam, WM_KEYDOWN's scan-code field.
            const WPARAM vk = (key & 1) != 0 ? static_cast<WPARAM>(VK_PROCESSKEY) : key;
            manager->ProcessIME(kWindow, WM_KEYDOWN, vk, static_cast<LPARAM>(in.Byte()) << 16);
            break;
        }
        case 4: {
            const int code = kSetCodes[in.Byte() % std::size(kSetCodes)];
            const int control = 1 + in.Byte() % 2;
            const std::int32_t a = in.Int();
            // The text is twice the read byte long, up to 510 bytes, and shorter if the input ends
            // first.
            const std::string text = in.Bytes(static_cast<std::size_t>(in.Byte()) * 2);
            setData(control, code, a, text.c_str());
            break;
        }
        case 5: {
            sUIInput input;
            // The time is two bytes, low byte first; x is doubled to span 0 to 510 and y spans 0
            // to 255. A held button passes UI_INPUT_NORMAL, otherwise UI_INPUT_HIDDEN is passed.
            input.dwTime = static_cast<DWORD>(in.Byte() | (in.Byte() << 8));
            input.pos = {in.Byte() * 2, in.Byte()};
            input.byLButtonOn = in.Byte() & 1;
            frame->Input(&input, (input.byLButtonOn != 0) ? UI_INPUT_NORMAL : UI_INPUT_HIDDEN);
            break;
        }
        case 6: {
            sUIGetData get;
            get.nCode = kGetCodes[in.Byte() % std::size(kGetCodes)];
            get.nControlId = 1 + in.Byte() % 2;
            frame->GetData(&get);
            // Whatever the code and control, the last byte of szText must be zero after GetData.
            if (get.szText[sizeof get.szText - 1] != '\0') {
                __builtin_trap(); // the text buffer is always terminated
            }
            break;
        }
        default:
            manager->Draw();
            // Each draw flips g_nPressedFrame between 63 and 0.
            g_nPressedFrame = g_nPressedFrame == 63 ? 0 : 63;
            break;
        }
    }
    // The manager is destroyed before the check, so destroying its boxes must itself clear
    // g_pFocusEdit.
    manager.reset();
    if (g_pFocusEdit != nullptr) {
        __builtin_trap(); // a deleted box must not keep the focus
    }
    MSG msg;
    // Queued messages are drained so none reach the next input.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    device->ClearCalls();
    return 0;
}
