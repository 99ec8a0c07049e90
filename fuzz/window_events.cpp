// The message dispatch with the player between the messages: server messages, window messages
// through the game window's procedure, typed text into the focused edit box, chat lines and
// frames of the game scene with the mouse moved and its buttons pressed, in the world
// DispatchWorld.h describes with the demo installation's full interface layout, entered into
// the game as the first map's entry leaves the interface. The window
// events the interface posts run through the window procedure after each step.
// Input: key, read size, then steps, each a byte whose value modulo 5 picks:
//   0 a server message: u16 opcode, u16 body length, body
//   1 a window message: kind, wParam byte, u16 x, u16 y
//   2 typed text: flags (bit 7: through a composition), n, n bytes
//   3 a mouse frame: u16 x, u16 y, buttons (bits: left held, pressed, released, right held,
//     pressed, released, moved), elapsed time in 8 ms
//   4 a chat line: Enter (its key and character), n, n bytes, Enter
// After each input the world registry must keep its rules.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DispatchWorld.h"
#include "QuorGameEngine/QuorInput.h"
#include "handlers/UIEventTable.h"
#include "ime/Imm.h"
#include "interface/WindowIds.h"
#include "shell/WindowProc.h"
#include "win32/Window.h"
#include "writers/DemoInstallWriter.h"

namespace {

namespace Input = QuorGameEngine::QuorInput;

HWND const kWindow = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5A5A));
constexpr UINT kWindowMessages[] = {WM_KEYDOWN,   WM_CHAR,        WM_SYSCHAR,    WM_MOUSEWHEEL,
                                    WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_RBUTTONDOWN,
                                    WM_RBUTTONUP, WM_SETCURSOR,   WM_IME_NOTIFY, WM_IME_COMPOSITION};
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Frames one input may run: each draws the whole interface.
constexpr int kMostFrames = 48;
// Posted window events handled after one step; a handler that posts again stops here.
constexpr int kMostPosted = 64;
constexpr int kClosingFrames = 2;
constexpr DWORD kFrameUnitMs = 8;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, std::size_t at) : m_data(data), m_size(size), m_at(at) {}
    bool Done() const { return m_at >= m_size; }
    std::size_t& At() { return m_at; }
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int Word() { return Byte() | Byte() << 8; }
    std::string Bytes(std::size_t n)
    {
        std::string out;
        while (n-- > 0 && !Done())
            out.push_back(static_cast<char>(Byte()));
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at;
};

// The window events the interface posted, through the window procedure. The server list's
// connect would open a connection to the host a message named, so its events stay queued out.
void RunPosted(DispatchFuzz::World& world)
{
    MSG message;
    for (int i = 0; i < kMostPosted && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message != WM_UI_EVENT || static_cast<int>(message.wParam) == WND_SERVER_LIST)
            continue;
        world.NoteWindowEvent();
        MainWndProc(kWindow, message.message, message.wParam, message.lParam);
    }
}

void SendWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    MainWndProc(kWindow, message, wParam, lParam);
}

// The key and the character the window gets for Enter.
void PressEnter()
{
    SendWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    SendWindowMessage(WM_CHAR, '\r', 1);
}

void TypeText(const std::string& text, bool composed)
{
    if (composed) {
        ImeTest_SetComposition(text);
        ImeTest_SetResult(text);
        SendWindowMessage(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_RESULTSTR);
        return;
    }
    for (char c : text)
        SendWindowMessage(WM_CHAR, static_cast<BYTE>(c), 1);
}

void MouseFrame(DispatchFuzz::World& world, Reader& in)
{
    const int x = in.Word() % kScreenWidth;
    const int y = in.Word() % kScreenHeight;
    const std::uint8_t buttons = in.Byte();
    const DWORD elapsed = in.Byte() * kFrameUnitMs;
    Input::g_bMouseMove = (buttons & 0x40) != 0 || x != Input::g_ptMouse.x || y != Input::g_ptMouse.y ? 1 : 0;
    Input::g_ptMouse = {x, y};
    Input::g_Axis1 = Input::g_ptMouse;
    Input::g_bLButtonOn = buttons & 1;
    Input::g_bLButtonDown = (buttons >> 1) & 1;
    Input::g_bLButtonUp = (buttons >> 2) & 1;
    Input::g_bRButtonOn = (buttons >> 3) & 1;
    Input::g_bRButtonDown = (buttons >> 4) & 1;
    Input::g_bRButtonUp = (buttons >> 5) & 1;
    world.Frame(elapsed);
    // Presses and releases last one frame.
    Input::g_bMouseMove = 0;
    Input::g_bLButtonDown = Input::g_bLButtonUp = 0;
    Input::g_bRButtonDown = Input::g_bRButtonUp = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static DispatchFuzz::World world(QuorTools::kDemoLayoutText);
    // The windows' event handlers, as the program registers them at start-up.
    static const bool registered = (RegisterUIEventHandlers(), true);
    (void)registered;
    if (size < 2)
        return 0;
    const BYTE key = data[0];
    const std::size_t readSize = 1 + data[1] % 97;

    Input::ResetInput();
    ImeTest_Reset();
    if (!world.Begin(key))
        return 0;
    world.EnterGame();
    auto connection = std::make_unique<CServerConnection>();
    DispatchFuzz::MessageFramer framer(key);
    DispatchFuzz::Feed(*connection, framer.KeyAnnouncement(), readSize);
    Reader in(data, size, 2);
    int frames = 0;
    bool ended = false;
    while (!in.Done() && !ended) {
        switch (in.Byte() % 5) {
        case 0: {
            std::vector<BYTE> stream;
            ended = !framer.Next(data, size, in.At(), stream);
            DispatchFuzz::Feed(*connection, stream, readSize);
            break;
        }
        case 1: {
            const UINT message = kWindowMessages[in.Byte() % std::size(kWindowMessages)];
            const auto wParam = static_cast<WPARAM>(in.Byte());
            const int x = in.Word();
            const int y = in.Word();
            if (message == WM_MOUSEWHEEL)
                SendWindowMessage(message, (wParam & 1) != 0 ? 120u << 16 : 0xFF88u << 16, 0);
            else
                SendWindowMessage(message, wParam, static_cast<LPARAM>(x | y << 16));
            break;
        }
        case 2: {
            const bool composed = (in.Byte() & 0x80) != 0;
            TypeText(in.Bytes(in.Byte() % 32), composed);
            break;
        }
        case 3:
            if (frames++ < kMostFrames)
                MouseFrame(world, in);
            else
                ended = true;
            break;
        default: {
            PressEnter();
            TypeText(in.Bytes(in.Byte() % 64), false);
            PressEnter();
            break;
        }
        }
        RunPosted(world);
    }
    for (int frame = 0; frame < kClosingFrames; ++frame) {
        world.Frame(DispatchFuzz::kPetThinkMs);
        RunPosted(world);
    }
    world.End();
    // Whatever a handler posted after the last step goes with the input.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {}
    return 0;
}
