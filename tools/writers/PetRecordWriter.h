// Writes a pet record as the pet messages carry it: the thirty fields in wire order, then the
// six look words when the message has them. Usable as bytes (tests, fuzz seeds) and as a
// scripted server "fields" list (scenarios).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QuorTools {

struct WirePetRecord {
    std::uint32_t id = 0;
    std::uint32_t ownerId = 0;
    std::uint32_t mapId = 0;
    std::uint8_t modelType = 0;
    std::string name;
    std::uint16_t level = 0;
    std::uint16_t x = 0;
    std::uint16_t z = 0;
    std::uint8_t kept9 = 0;
    std::uint16_t kept10 = 0;
    std::uint16_t kept11 = 0;
    std::uint8_t kept12 = 0;
    std::uint16_t direction = 0;
    std::uint16_t maxLife = 0;
    std::uint16_t life = 0;
    std::uint16_t damage = 0;
    std::uint16_t defense = 0;
    std::uint16_t attackRating = 0;
    std::uint16_t kept19 = 0;
    std::uint8_t speed = 0;
    std::uint16_t kept21 = 0;
    std::uint16_t kept22 = 0;
    std::uint8_t kept23 = 0;
    std::uint32_t kept24 = 0;
    // 2 with model type 251: the pet takes its owner's likeness.
    std::uint8_t kept25 = 0;
    std::uint64_t exp = 0;
    std::uint64_t expBase = 0;
    std::uint64_t expNext = 0;
    std::uint8_t petClass = 0;
    std::uint8_t wildness = 0;
    // Equipment item ids; the last is the skin.
    std::uint16_t look[6] = {};
};

// The record's bytes.
std::vector<std::uint8_t> BuildPetRecord(const WirePetRecord& pet, bool withLook);
// The offset just past each field, in wire order (30 or 36 of them).
std::vector<std::size_t> PetRecordFieldEnds(const WirePetRecord& pet, bool withLook);
// The fields as the scripted server's JSON list, without the brackets around the whole.
std::string PetRecordFieldsJson(const WirePetRecord& pet, bool withLook);

} // namespace QuorTools
