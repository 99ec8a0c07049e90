// Effect records: curve evaluation and the bounded reader of the package's records.
#include <algorithm>
#include <cmath>

#include "effect/EffectRecordReader.h"
#include "shared/formats/QpeFormat.h"

namespace QuorGameEngine {

using QuorShared::ByteReader;
using QuorShared::ReadFailure;
namespace Qpe = QuorFormat::Qpe;

// q moves to the last key at or before time, stepping only while the next key qualifies. Before
// the second key the first pair is used with w clamped to 0; from the last key on, the last value
// is returned. Keys (0,0),(10,100) give 40 at time 4 and 100 at time 15, and a single key gives
// its value everywhere.
float EvaluateEffectCurve(const EffectCurve& curve, float time)
{
    // mended: a curve without keys is 0 instead of a read of a key that does not exist
    if (curve.empty()) {
        return 0.0f;
    }
    std::size_t q = 0;
    while (q + 1 < curve.size() && curve[q + 1].fTime <= time) {
        ++q;
    }
    if (q + 1 == curve.size()) {
        return curve[q].fValue;
    }
    const EFFECTKEY& from = curve[q];
    const EFFECTKEY& to = curve[q + 1];
    // The loop stopped because to.fTime > time, so w stays below 1. A time before from.fTime gives
    // a negative w, which becomes 0.
    float w = (time - from.fTime) / (to.fTime - from.fTime);
    // keys far apart can give inf / inf: NaN counts as the first key
    w = w > 0.0f ? std::min(w, 1.0f) : 0.0f;
    return (1.0f - w) * from.fValue + w * to.fValue;
}

namespace EffectReader {

// File codes 0 to 10 shift up by one, so 0 becomes 1 and 10 becomes 11; any higher code gives 0.
DWORD ConvertBlend(BYTE code)
{
    return code <= 10 ? static_cast<DWORD>(code) + 1 : 0;
}

// Codes 0 to 4 become 1 to 5; any other code gives 0.
DWORD ConvertBlendOp(BYTE code)
{
    return code <= 4 ? static_cast<DWORD>(code) + 1 : 0;
}

// Codes 0 to 12 become 1 to 13, and 14 to 18 map to 15, 16, 24, 25 and 26, so 16 gives 24. Code 13
// and codes above 18 give 0.
DWORD ConvertTextureOp(BYTE code)
{
    if (code <= 12) {
        return static_cast<DWORD>(code) + 1;
    }
    switch (code) {
    case 14: return 15;
    case 15: return 16;
    case 16: return 24;
    case 17: return 25;
    case 18: return 26;
    default: return 0;
    }
}

// Only 0 and 2 are distinct; 1 and every other code select the diffuse argument.
DWORD ConvertArgument(BYTE code)
{
    switch (code) {
    case 0: return D3DTA_CURRENT;
    case 2: return D3DTA_TEXTURE;
    default: return D3DTA_DIFFUSE;
    }
}

// All length bytes are consumed even when fewer are kept: a length of 10 holding "ab" then a zero
// yields "ab" and moves the reader 10 bytes.
bool ReadString(ByteReader& reader, std::string& text)
{
    std::uint32_t length = 0;
    if (!reader.ReadU32(length)) {
        return false;
    }
    std::span<const std::uint8_t> bytes;
    // mended: a length above 254 keeps 254 bytes and skips the rest instead of overrunning
    // the reader's 255-byte area
    if (!reader.ReadBytes(length, bytes)) {
        return false;
    }
    const std::size_t kept = std::min<std::size_t>(bytes.size(), Qpe::kMaxNameBytes);
    const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept), 0);
    text.assign(bytes.begin(), end);
    return true;
}

// The key count is bounded by the bytes left before the resize, so a huge count fails without
// allocating.
bool ReadCurve(ByteReader& reader, EffectCurve& curve)
{
    std::uint32_t count = 0;
    if (!reader.ReadU32(count)) {
        return false;
    }
    if (count > reader.Remaining() / Qpe::kKeyBytes) {
        return reader.Fail(ReadFailure::CountTooLarge);
    }
    curve.resize(count);
    for (EFFECTKEY& key : curve) {
        reader.ReadF32(key.fTime);
        reader.ReadF32(key.fValue);
        // mended: a NaN or infinite key is 0, as it would reach the int conversions of frames
        // and colours
        if (!std::isfinite(key.fTime)) {
            key.fTime = 0.0f;
        }
        if (!std::isfinite(key.fValue)) {
            key.fValue = 0.0f;
        }
    }
    return true;
}

namespace {

bool ReadVector(ByteReader& reader, Vector3& v)
{
    // Reads three floats in x, y, z order and stops at the first failed read.
    return reader.ReadF32(v.x) && reader.ReadF32(v.y) && reader.ReadF32(v.z);
}

bool ReadCurves(ByteReader& reader, EffectCurve& x, EffectCurve& y, EffectCurve& z)
{
    return ReadCurve(reader, x) && ReadCurve(reader, y) && ReadCurve(reader, z);
}

// A count whose records need at least minBytes each.
bool ReadCount(ByteReader& reader, std::uint32_t& count, std::uint32_t minBytes)
{
    if (!reader.ReadU32(count)) {
        return false;
    }
    // Checked before any resize, so a count that could not fit fails with CountTooLarge instead of
    // allocating.
    if (count > reader.Remaining() / minBytes) {
        return reader.Fail(ReadFailure::CountTooLarge);
    }
    return true;
}

// The file fixes the field order. The nine stage codes come from the file from kTailVersion on,
// and from kDefaultLayerCodes before it. dwAttached is read only from kAttachedVersion on and is 0
// otherwise.
bool ReadLayer(ByteReader& reader, EFFECTLAYER& layer, BYTE version)
{
    if (!(reader.ReadU32(layer.dwType) && ReadString(reader, layer.strMeshName) &&
          ReadString(reader, layer.strTextureName) && reader.ReadU32(layer.dwColumns) && reader.ReadU32(layer.dwRows) &&
          ReadCurve(reader, layer.Frame) && reader.ReadU32(layer.dwColorMode) && ReadCurve(reader, layer.Alpha) &&
          ReadCurves(reader, layer.RotationX, layer.RotationY, layer.RotationZ) &&
          ReadCurves(reader, layer.SizeX, layer.SizeY, layer.SizeZ) && reader.ReadF32(layer.fLife) &&
          reader.ReadU32(layer.dwImmortal) && reader.ReadU32(layer.dwCull) && reader.ReadU32(layer.dwFollowMotion))) {
        return false;
    }
    BYTE codes[Qpe::kLayerCodes];
    if (version >= Qpe::kTailVersion) {
        if (!reader.CopyBytes(codes, sizeof(codes))) {
            return false;
        }
    } else {
        std::copy(std::begin(Qpe::kDefaultLayerCodes), std::end(Qpe::kDefaultLayerCodes), codes);
    }
    // Code positions: 0 is the source blend, 1 the destination blend, 2 the blend op, 3 to 5 the
    // colour op and its two arguments, and 6 to 8 the alpha op and its two arguments.
    layer.dwSrcBlend = ConvertBlend(codes[0]);
    layer.dwDestBlend = ConvertBlend(codes[1]);
    layer.dwBlendOp = ConvertBlendOp(codes[2]);
    layer.dwColorOp = ConvertTextureOp(codes[3]);
    layer.dwColorArg1 = ConvertArgument(codes[4]);
    layer.dwColorArg2 = ConvertArgument(codes[5]);
    layer.dwAlphaOp = ConvertTextureOp(codes[6]);
    layer.dwAlphaArg1 = ConvertArgument(codes[7]);
    layer.dwAlphaArg2 = ConvertArgument(codes[8]);
    layer.dwAttached = 0;
    if (version >= Qpe::kAttachedVersion) {
        return reader.ReadU32(layer.dwAttached);
    }
    return true;
}

// Layers are read after the element fields. The first failing layer stops the read with the
// element part-filled, which ReadRecord reports as Malformed.
bool ReadElement(ByteReader& reader, EFFECTELEMENT& element, BYTE version)
{
    std::uint32_t layers = 0;
    if (!(ReadVector(reader, element.vLocalPosition) &&
          ReadCurves(reader, element.RotationX, element.RotationY, element.RotationZ) &&
          reader.ReadU32(element.dwLifeMode) && reader.ReadU32(element.dwLife) &&
          reader.ReadU32(element.dwStartDelay) && reader.ReadU32(element.dwStartBurst) &&
          reader.ReadU32(element.dwEmissionMode) && reader.ReadU32(element.dwEmissionLimit) &&
          reader.ReadU32(element.dwEmissionsPerBurst) && reader.ReadU32(element.dwBurstInterval) &&
          ReadCurve(reader, element.Speed) && ReadVector(reader, element.vDirection) &&
          reader.ReadU32(element.dwAreaKind) && ReadCurves(reader, element.AreaX, element.AreaY, element.AreaZ) &&
          reader.ReadU32(element.dwDistribution) && reader.ReadU32(element.dwDirectionMode) &&
          ReadCurves(reader, element.AccelerationX, element.AccelerationY, element.AccelerationZ) &&
          ReadCount(reader, layers, Qpe::kMinLayerBytes))) {
        return false;
    }
    element.Layers.resize(layers);
    for (EFFECTLAYER& layer : element.Layers) {
        if (!ReadLayer(reader, layer, version)) {
            return false;
        }
    }
    return true;
}

// Lists A and B: nine u32 and a name a record, not used.
bool SkipList(ByteReader& reader)
{
    // Every entry is skipped: kListValues u32 values, then a string read into a scratch name that
    // is thrown away.
    std::uint32_t count = 0;
    if (!ReadCount(reader, count, Qpe::kMinListRecordBytes)) {
        return false;
    }
    std::string name;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!reader.Skip(Qpe::kListValues * 4) || !ReadString(reader, name)) {
            return false;
        }
    }
    return true;
}

// The twelve i32 values are position (0 to 2), diffuse (3 to 5), specular (6 to 8) and ambient (9
// to 11). The device light is a point light with a fixed range of 100, and the Range curve is kept
// apart. Lights start enabled but switched off, at age 0.
bool ReadLight(ByteReader& reader, CEffectLight& light, IDirect3DDevice9* device, int sequence)
{
    std::int32_t values[12];
    if (!reader.ReadU32(light.dwLife) || !reader.ReadI32s(values, 12) || !ReadCurve(reader, light.Range)) {
        return false;
    }
    light.vPosition =
        Vector3(static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]));
    for (int c = 0; c < 3; ++c) {
        light.nDiffuse[c] = values[3 + c];
        light.nSpecular[c] = values[6 + c];
        light.nAmbient[c] = values[9 + c];
    }
    // Integer channels are divided by 255, so 255 gives 1.0 and 128 about 0.502; alpha is 0.
    const auto colour = [](const int* rgb) {
        return D3DCOLORVALUE{static_cast<float>(rgb[0]) / 255.0f, static_cast<float>(rgb[1]) / 255.0f,
                             static_cast<float>(rgb[2]) / 255.0f, 0.0f};
    };
    D3DLIGHT9& d3d = light.Light;
    d3d = {};
    d3d.Type = D3DLIGHT_POINT;
    d3d.Diffuse = colour(light.nDiffuse);
    d3d.Specular = colour(light.nSpecular);
    d3d.Ambient = colour(light.nAmbient);
    d3d.Position = {light.vPosition.x, light.vPosition.y, light.vPosition.z};
    d3d.Direction = {1.0f, 1.0f, 1.0f};
    d3d.Range = 100.0f;
    d3d.Falloff = 0.0f;
    d3d.Attenuation0 = 1.0f;
    d3d.Attenuation1 = 0.7f;
    d3d.Attenuation2 = 0.0f;
    d3d.Theta = 0.0f;
    d3d.Phi = 0.0f;
    light.bEnabled = 1;
    light.bSwitchedOn = 0;
    light.dwAge = 0;
    light.pDevice = device;
    light.nLightIndex = sequence;
    return true;
}

// Read only from kTailVersion on. The path point count is bounded before the resize, and
// dwAttached follows only from kAttachedVersion.
bool ReadTail(ByteReader& reader, EFFECT& effect)
{
    std::uint32_t points = 0;
    if (!(reader.ReadU32(effect.dwLoop) && reader.ReadU32(effect.dwPath) && reader.ReadF32(effect.fPathSpeed) &&
          reader.ReadF32(effect.fTargetSpeed) && reader.ReadU32(effect.dwTarget) &&
          ReadCount(reader, points, Qpe::kPathPointBytes))) {
        return false;
    }
    effect.PathPoints.resize(points);
    for (Vector3& point : effect.PathPoints) {
        ReadVector(reader, point);
    }
    if (!ReadCurve(reader, effect.Alpha) || !reader.ReadU32(effect.dwPathRestart)) {
        return false;
    }
    effect.dwAttached = 0;
    if (effect.byVersion >= Qpe::kAttachedVersion) {
        return reader.ReadU32(effect.dwAttached);
    }
    return true;
}

} // namespace

// Order: version byte, id, name, duration, position and rotation curves, elements, two skipped
// lists, lights, then the tail. A version outside kFirstVersion..kLastVersion stops right after
// its byte; any other failure leaves the effect partly filled.
RecordResult ReadRecord(ByteReader& reader, EFFECT& effect, IDirect3DDevice9* device)
{
    BYTE version = 0;
    if (!reader.ReadU8(version)) {
        return RecordResult::Malformed;
    }
    if (version < Qpe::kFirstVersion || version > Qpe::kLastVersion) {
        reader.Fail(ReadFailure::BadVersion);
        return RecordResult::BadVersion;
    }
    effect.byVersion = version;
    std::uint32_t elements = 0;
    if (!(reader.ReadU32(effect.dwRecordId) && ReadString(reader, effect.strName) &&
          reader.ReadU32(effect.dwDuration) &&
          ReadCurves(reader, effect.PositionX, effect.PositionY, effect.PositionZ) &&
          ReadCurves(reader, effect.RotationX, effect.RotationY, effect.RotationZ) &&
          ReadCount(reader, elements, Qpe::kMinElementBytes))) {
        return RecordResult::Malformed;
    }
    effect.Elements.resize(elements);
    for (EFFECTELEMENT& element : effect.Elements) {
        if (!ReadElement(reader, element, version)) {
            return RecordResult::Malformed;
        }
    }
    std::uint32_t lights = 0;
    if (!SkipList(reader) || !SkipList(reader) || !ReadCount(reader, lights, Qpe::kMinLightBytes)) {
        return RecordResult::Malformed;
    }
    effect.Lights.resize(lights);
    for (CEffectLight& light : effect.Lights) {
        // Light indexes continue from the effect's nLightCounter, one per light in file order.
        if (!ReadLight(reader, light, device, effect.nLightCounter++)) {
            return RecordResult::Malformed;
        }
    }
    if (version >= Qpe::kTailVersion) {
        return ReadTail(reader, effect) ? RecordResult::Read : RecordResult::Malformed;
    }
    // Records before kTailVersion get no path, no attachment and an alpha curve holding 1 over the
    // duration: with dwDuration 2000, the keys are (0,1) and (2000,1).
    effect.dwLoop = 0;
    effect.dwPath = 0;
    effect.fPathSpeed = 0.0f;
    effect.fTargetSpeed = 0.0f;
    effect.dwTarget = 0;
    effect.PathPoints.clear();
    effect.dwPathRestart = 0;
    effect.dwAttached = 0;
    const auto duration = static_cast<float>(effect.dwDuration);
    effect.Alpha = {{0.0f, 1.0f}, {duration, 1.0f}};
    return RecordResult::Read;
}

// Entries are added to whatever the table already holds, and the name string is reused across
// entries. emplace leaves an existing name's value unchanged.
bool ReadTable(ByteReader& reader, std::map<std::string, DWORD>& table)
{
    std::uint32_t count = 0;
    if (!ReadCount(reader, count, Qpe::kMinTableEntryBytes)) {
        return false;
    }
    std::string name;
    for (std::uint32_t i = 0; i < count; ++i) {
        DWORD value = 0;
        if (!ReadString(reader, name) || !reader.ReadU32(value)) {
            return false;
        }
        table.emplace(name, value);
    }
    return true;
}

} // namespace EffectReader
} // namespace QuorGameEngine
