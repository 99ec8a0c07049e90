// Reading effect records and their tables from package bytes, bounded by the bytes given.
#pragma once

#include <map>
#include <string>

#include "QuorGameEngine/EffectRecord.h"
#include "shared/ByteReader.h"

namespace QuorGameEngine::EffectReader {

// Blend and stage codes of the file to device values.
DWORD ConvertBlend(BYTE code);
DWORD ConvertBlendOp(BYTE code);
DWORD ConvertTextureOp(BYTE code);
DWORD ConvertArgument(BYTE code);

// A u32 length and its bytes; the text before the first zero, at most 254 bytes.
bool ReadString(QuorShared::ByteReader& reader, std::string& text);
bool ReadCurve(QuorShared::ByteReader& reader, EffectCurve& curve);

enum class RecordResult { Read, BadVersion, Malformed };

// One effect record (version byte first) into `effect`, its lights holding `device`.
// BadVersion leaves the reader after the version byte; Malformed records a reason in the reader.
RecordResult ReadRecord(QuorShared::ByteReader& reader, EFFECT& effect, IDirect3DDevice9* device);

// A table of {name, u32}; a repeated name keeps its first value.
bool ReadTable(QuorShared::ByteReader& reader, std::map<std::string, DWORD>& table);

} // namespace QuorGameEngine::EffectReader
