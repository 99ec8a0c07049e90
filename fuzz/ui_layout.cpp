// The UI layout files over arbitrary bytes: the input is split into a template file and a
// frame file, loaded on the recording device, then drawn once and given one mouse update.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/UIManager.h"
#include "d3d9/RecordingDevice.h"
#include "shared/FileCloser.h"
#include "ui/UIFrame.h"

namespace {

// Kind-4 templates placed by many controls multiply children: larger inputs would only
// measure memory.
constexpr std::size_t kMaxInput = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QuorGameEngine;
    if (size < 8 || size > kMaxInput) {
        return 0;
    }
    // u16 template file length, u16 cursor x, u16 cursor y, u16 spare, then the two files.
    std::size_t templateBytes = static_cast<std::size_t>(data[0] | (data[1] << 8));
    const int cursorX = static_cast<std::int16_t>(data[2] | (data[3] << 8));
    const int cursorY = static_cast<std::int16_t>(data[4] | (data[5] << 8));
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

    static RecordingDevice* device = new RecordingDevice;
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
    }
    manager.Destroy(-1);
    device->ClearCalls();
    return 0;
}
