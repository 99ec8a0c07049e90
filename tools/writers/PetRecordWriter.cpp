/*
 * Encodes a pet record by first listing its fields in wire order with their byte widths. That one
 * list then feeds three renderers: raw little-endian bytes, the running end offset of each field,
 * and the scripted server's JSON. All three walk the same list, so offsets and JSON always line up
 * with the bytes.
 */
#include "writers/PetRecordWriter.h"

#include <cstdio>

namespace QuorTools {

namespace {

// One wire field: a width of 1, 2, 4 or 8 bytes carrying a value, or width 0 carrying text.
struct Field {
    int width = 0; // 0: a string
    std::uint64_t value = 0;
    std::string text;
};

std::vector<Field> Fields(const WirePetRecord& p, bool withLook)
{
    std::vector<Field> f = {
        {4, p.id, {}},        {4, p.ownerId, {}},      {4, p.mapId, {}},   {1, p.modelType, {}},
        {0, 0, p.name},       {2, p.level, {}},        {2, p.x, {}},       {2, p.z, {}},
        {1, p.kept9, {}},     {2, p.kept10, {}},       {2, p.kept11, {}},  {1, p.kept12, {}},
        {2, p.direction, {}}, {2, p.maxLife, {}},      {2, p.life, {}},    {2, p.damage, {}},
        {2, p.defense, {}},   {2, p.attackRating, {}}, {2, p.kept19, {}},  {1, p.speed, {}},
        {2, p.kept21, {}},    {2, p.kept22, {}},       {1, p.kept23, {}},  {4, p.kept24, {}},
        {1, p.kept25, {}},    {8, p.exp, {}},          {8, p.expBase, {}}, {8, p.expNext, {}},
        {1, p.petClass, {}},  {1, p.wildness, {}},
    };
    // The six look words follow the thirty fixed fields, making 36 fields in all.
    if (withLook) {
        for (std::uint16_t word : p.look)
            f.push_back({2, word, {}});
    }
    return f;
}

void Put(std::vector<std::uint8_t>& bytes, const Field& field)
{
    if (field.width == 0) {
        // A string carries a 16-bit little-endian length that counts the terminating zero, so
        // "Rex" becomes 04 00 'R' 'e' 'x' 00.
        const std::size_t length = field.text.size() + 1;
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.push_back(static_cast<std::uint8_t>(length >> 8));
        bytes.insert(bytes.end(), field.text.begin(), field.text.end());
        bytes.push_back(0);
        return;
    }
    // Numbers go out low byte first; the value is truncated to the field's width.
    for (int i = 0; i < field.width; ++i)
        bytes.push_back(static_cast<std::uint8_t>(field.value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> BuildPetRecord(const WirePetRecord& pet, bool withLook)
{
    std::vector<std::uint8_t> bytes;
    for (const Field& field : Fields(pet, withLook))
        Put(bytes, field);
    return bytes;
}

std::vector<std::size_t> PetRecordFieldEnds(const WirePetRecord& pet, bool withLook)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> ends;
    for (const Field& field : Fields(pet, withLook)) {
        Put(bytes, field);
        // Ends accumulate: id, owner and map end at 4, 8 and 12, and model type at 13.
        ends.push_back(bytes.size());
    }
    return ends;
}

std::string PetRecordFieldsJson(const WirePetRecord& pet, bool withLook)
{
    std::string json;
    for (const Field& field : Fields(pet, withLook)) {
        if (!json.empty())
            json += ", ";
        if (field.width == 0) {
            // The JSON carries only the text as hex, without the length prefix or the terminating
            // zero that Put writes.
            json += "[\"strhex\", \"";
            for (unsigned char c : field.text) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", c);
                json += hex;
            }
            json += "\"]";
            continue;
        }
        const char* kind = field.width == 1 ? "u8" : field.width == 2 ? "u16" : field.width == 4 ? "u32" : "u64";
        json += "[\"" + std::string(kind) + "\", " + std::to_string(field.value) + "]";
    }
    return json;
}

} // namespace QuorTools
