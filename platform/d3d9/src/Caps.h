// The capability answers of the device: those of a modern GL 3.3 device.
#pragma once

#include "d3d9/D3D9Types.h"

namespace d3d9_detail {

void FillCaps(D3DCAPS9& caps);

} // namespace d3d9_detail
