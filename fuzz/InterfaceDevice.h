// The recording device the interface targets draw on, made once with the font system, as the
// engine's device.
#pragma once

#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "d3d9/RecordingDevice.h"

namespace InterfaceFuzz {

inline RecordingDevice& Device()
{
    static RecordingDevice* device = [] {
        auto* made = new RecordingDevice;
        QuorGameEngine::g_pDirect3DDevice = made;
        QuorGameEngine::g_Device.SetD3DDevice(made);
        QuorGameEngine::InitializeFontSystem();
        return made;
    }();
    return *device;
}

} // namespace InterfaceFuzz
