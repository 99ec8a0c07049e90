// Bodies of the own pets' messages as the server writes them, for the handler tests and the fuzz
// seeds: a pet record with a distinct value in every field, and the messages that carry it.
#pragma once

#include <cstdint>
#include <string>

#include "MessageBuilder.h"
#include "writers/PetRecordWriter.h"

namespace quortest {

// Level 9 at cell (500, 600) facing 90, life 100 of 120, damage, defence and attack rating 11 to
// 13, speed 15, experience 0x150 of 0x100 to 0x300, wildness 60; the kept fields 1 to 10 in
// order; model type 7, class 1.
inline QuorTools::WirePetRecord PetRecordOf(std::uint32_t id, std::uint32_t ownerId)
{
    QuorTools::WirePetRecord p;
    p.id = id;
    p.ownerId = ownerId;
    p.mapId = 3;
    p.modelType = 7;
    p.name = "pet" + std::to_string(id);
    p.level = 9;
    p.x = 500;
    p.z = 600;
    p.kept9 = 1;
    p.kept10 = 2;
    p.kept11 = 3;
    p.kept12 = 4;
    p.direction = 90;
    p.maxLife = 120;
    p.life = 100;
    p.damage = 11;
    p.defense = 12;
    p.attackRating = 13;
    p.kept19 = 14;
    p.speed = 15;
    p.kept21 = 16;
    p.kept22 = 17;
    p.kept23 = 18;
    p.kept24 = 19;
    p.kept25 = 20;
    p.exp = 0x150;
    p.expBase = 0x100;
    p.expNext = 0x300;
    p.petClass = 1;
    p.wildness = 60;
    return p;
}

// SC_PET_DATA: a byte, then the record with its look words.
inline MessageBuilder PetDataBody(const QuorTools::WirePetRecord& pet)
{
    return MessageBuilder().u8(0).raw(QuorTools::BuildPetRecord(pet, true));
}

// SC_PET_UNSEAL and SC_PET_REJUVENATE: the result, then the record with its look words.
inline MessageBuilder PetResultRecordBody(std::uint32_t result, const QuorTools::WirePetRecord& pet)
{
    return MessageBuilder().u8(result).raw(QuorTools::BuildPetRecord(pet, true));
}

// SC_PET_ADD: a byte, then the record without look words.
inline MessageBuilder PetAddBody(const QuorTools::WirePetRecord& pet)
{
    return MessageBuilder().u8(0).raw(QuorTools::BuildPetRecord(pet, false));
}

} // namespace quortest
