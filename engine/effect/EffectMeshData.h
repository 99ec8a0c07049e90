// The part list shared by the package mesh blocks and the loose mesh files.
#pragma once

#include <cstdint>
#include <vector>

#include "QuorGameEngine/EffectResource.h"
#include "shared/ByteReader.h"

namespace QuorGameEngine {

// Per part V, F, F faces and frames x V vertices into the parts' arrays. False, with the
// reason in the reader, when counts overrun the data or a face names a vertex at or above V.
bool ReadEffectMeshParts(QuorShared::ByteReader& reader, std::vector<EFFECTMESHPART>& parts, std::uint32_t frames);

} // namespace QuorGameEngine
