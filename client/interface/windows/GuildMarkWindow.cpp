/*
 * Registers a guild mark from a bitmap in the working directory. CheckGuildMarkFile reads
 * "mark.bmp", or "mark.bmp.bmp" when the first cannot be used, and has D3DX judge whether it is a
 * 16 by 16, 24-bit BMP; Passed turns a failed check into a system alert. OpenGuildMarkRegister
 * shows the file as a texture in the register window. Register then checks the file again, cuts
 * its pixel bytes out with GuildMarkPixels and sends them with the guild id.
 */
#include "interface/windows/GuildMarkWindow.h"

#include <climits>
#include <cstddef>
#include <fstream>
#include <iterator>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIControl.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3dx9/D3DX9Tex.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"
#include "requests/Requests.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

using namespace setup_rows;
using C = GuildMarkRegisterControl;

constexpr SetupRow kGuildMarkRegister[] = {
    At(350, 250),
    Caption(GuildMarkRegisterControl::Text,
            "Do you want to register|the mark below?|It will cost you 10,000,000 jeon."),
    Caption(GuildMarkRegisterControl::Register, "Register"),
    Caption(GuildMarkRegisterControl::Cancel, "Cancel"),
};

constexpr int kMarkSide = 16;
// 16 × 16 pixels × 3 bytes = 768.
constexpr std::size_t kMarkPixels = 768;
// The file header's pixel data offset, and the two headers' length.
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kHeadersLength = 14 + 40;
// A mark is 822 bytes; anything beyond a megabyte is not read.
constexpr std::size_t kLargestFile = 1 << 20;
constexpr D3DCOLOR kTransparent = 0xFFFF00FF;
constexpr int kImageMode = 6;
constexpr int kOverlay = 1;

constexpr const char* kBadSize = "Incorrect file size. (16X16)";

// The file's bytes, at most kLargestFile of them; false when it cannot be opened.
bool ReadFile(const char* path, std::vector<BYTE>& bytes)
{
    // The vector is cleared only after the file opens, so a failed open leaves the caller's bytes
    // as they were.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.clear();
    char chunk[4096];
    // Reads 4096-byte chunks. A partial last read still reports its count, and each copy is cut so
    // the total never passes kLargestFile; a 1.5 MB file yields exactly 1,048,576 bytes.
    while (bytes.size() < kLargestFile && file.read(chunk, sizeof chunk).gcount() > 0) {
        auto const got = static_cast<std::size_t>(file.gcount());
        bytes.insert(bytes.end(), chunk, chunk + std::min(got, kLargestFile - bytes.size()));
    }
    // An empty file also returns true; ImageInfo then rejects the empty vector.
    return true;
}

bool ImageInfo(const std::vector<BYTE>& bytes, D3DXIMAGE_INFO& info)
{
    return !bytes.empty() &&
           SUCCEEDED(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info));
}

void Alert(const char* text)
{
    g_LocalPlayer.AddSystemMessage(text, kAlert);
}

// Says why a check failed; true when it passed.
bool Passed(GuildMarkCheck check)
{
    switch (check) {
    case GuildMarkCheck::Ok: return true;
    case GuildMarkCheck::NoImage:
        Alert("You do not have an image to be registered. You need a mark. bmp file in the new folder.");
        return false;
    case GuildMarkCheck::NotBmp: Alert("The image to be registered is not a BMP file."); return false;
    case GuildMarkCheck::WrongSize: Alert("Incorrect file size."); return false;
    case GuildMarkCheck::Not24Bits: Alert("This is not a 24bit BMP file."); return false;
    }
    // Reached only for a value outside the listed cases, and then no alert is given.
    return false;
}

// The mark as a texture kept point-sampled, magenta transparent; null when it does not load.
QuorGameEngine::UITextureRef LoadPreview(const std::vector<BYTE>& bytes)
{
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    IDirect3DDevice9* const device = QuorGameEngine::g_pDirect3DDevice;
    // Any failure leaves the texture null. Point filtering keeps the 16-pixel mark sharp, and
    // pixels of the key colour become transparent.
    if (device == nullptr || !ImageInfo(bytes, info) ||
        FAILED(D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), static_cast<UINT>(bytes.size()), info.Width,
                                                   info.Height, info.MipLevels, 0, info.Format, D3DPOOL_MANAGED,
                                                   D3DX_FILTER_POINT, D3DX_FILTER_LINEAR, kTransparent, nullptr,
                                                   nullptr, &texture)))
        return nullptr;
    return QuorGameEngine::UITextureRef(texture);
}

// The control answers its rectangle only when it exists.
bool HasControl(int wnd, int control)
{
    // All four fields start at INT_MIN; any field that changes shows that GetRegionData found the
    // control.
    RECT rect{INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    g_pUIManager->GetRegionData(wnd, control, rect);
    return rect.left != INT_MIN || rect.top != INT_MIN || rect.right != INT_MIN || rect.bottom != INT_MIN;
}

void SendMark()
{
    // The file is read and checked again when sending, not taken from what the preview loaded.
    sGuildMarkFile const file = CheckGuildMarkFile();
    if (!Passed(file.check))
        return;
    std::string pixels;
    if (!GuildMarkPixels(file.bytes, pixels)) {
        // mended: an offset or a pixel run beyond the file's end is refused, not read.
        Alert(kBadSize);
        return;
    }
    if (g_pMyCharEntry != nullptr && g_pMyCharEntry->pObject != nullptr)
        SendGuildMarkSet(0, g_pMyCharEntry->pObject->dwGuildId, pixels, g_LocalPlayer.dwMenuTargetId);
}

} // namespace

void SetupGuildMarkRegisterWindow()
{
    ApplySetup(WND_GUILD_MARK_REGISTER, kGuildMarkRegister);
}

sGuildMarkFile CheckGuildMarkFile()
{
    sGuildMarkFile file;
    D3DXIMAGE_INFO info{};
    // The second name is tried when the first does not open or is not an image D3DX recognizes; if
    // both fail, the bytes are emptied so that no partial file is returned.
    if (!(ReadFile("mark.bmp", file.bytes) && ImageInfo(file.bytes, info)) &&
        !(ReadFile("mark.bmp.bmp", file.bytes) && ImageInfo(file.bytes, info))) {
        file.bytes.clear();
        file.check = GuildMarkCheck::NoImage;
    } else if (info.ImageFileFormat != D3DXIFF_BMP) {
        file.check = GuildMarkCheck::NotBmp;
    } else if (info.Width != kMarkSide || info.Height != kMarkSide) {
        file.check = GuildMarkCheck::WrongSize;
    } else if (info.Format != D3DFMT_R8G8B8) {
        file.check = GuildMarkCheck::Not24Bits;
    } else {
        file.check = GuildMarkCheck::Ok;
    }
    return file;
}

bool GuildMarkPixels(const std::vector<BYTE>& file, std::string& pixels)
{
    // A file shorter than the two headers has no offset field to read.
    if (file.size() < kHeadersLength)
        return false;
    // A little-endian 32-bit offset in bytes 10 to 13; for example, bytes 36 00 00 00 give 54.
    std::size_t const offset = static_cast<std::size_t>(file[kPixelOffsetAt]) |
                               static_cast<std::size_t>(file[kPixelOffsetAt + 1]) << 8 |
                               static_cast<std::size_t>(file[kPixelOffsetAt + 2]) << 16 |
                               static_cast<std::size_t>(file[kPixelOffsetAt + 3]) << 24;
    // offset > size is tested first so that the subtraction cannot wrap. An 822-byte file with
    // offset 54 leaves exactly 768 bytes; an 800-byte file leaves 746 and fails.
    if (offset > file.size() || file.size() - offset < kMarkPixels)
        return false;
    auto const first = file.begin() + static_cast<std::ptrdiff_t>(offset);
    pixels.assign(first, first + static_cast<std::ptrdiff_t>(kMarkPixels));
    return true;
}

void OpenGuildMarkRegister()
{
    CUIManager* ui = g_pUIManager;
    if (ui == nullptr)
        return;
    sGuildMarkFile const file = CheckGuildMarkFile();
    if (!Passed(file.check))
        return;
    QuorGameEngine::UITextureRef preview = LoadPreview(file.bytes);
    int const control = ControlId(C::Preview);
    if (!preview || !HasControl(WND_GUILD_MARK_REGISTER, control)) {
        Alert(kBadSize);
        return;
    }
    // The control is switched to image mode before the texture is attached.
    ui->SetData(WND_GUILD_MARK_REGISTER, control, QuorGameEngine::UISET_MODE, kImageMode, 0, 0);
    // The image owns the texture from here.
    ui->SetData(WND_GUILD_MARK_REGISTER, control, QuorGameEngine::UISET_OVERLAY, kOverlay, 0,
                reinterpret_cast<std::uintptr_t>(preview.release()));
    // The window opens only once the preview is in place; any failed check returns with an alert
    // and leaves the window closed.
    g_LocalPlayer.OpenWindow(WND_GUILD_MARK_REGISTER);
}

void OnGuildMarkRegisterEvent(int value)
{
    if (value == ControlId(C::Register)) {
        // The window closes after Register whether or not the request was sent.
        SendMark();
        g_LocalPlayer.CloseWindow(WND_GUILD_MARK_REGISTER);
    } else if (value == ControlId(C::Cancel)) {
        g_LocalPlayer.CloseWindow(WND_GUILD_MARK_REGISTER);
    }
}
