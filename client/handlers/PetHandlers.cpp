#include "handlers/PetHandlers.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "data/GameText.h"
#include "handlers/HandlerSupport.h"
#include "interface/LocalPlayer.h"
#include "net/Packet.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

constexpr int kColourPlain = 0;
constexpr int kColourGain = 1;
constexpr int kColourAlert = 2;
// Above this a pet may run away.
constexpr BYTE kRestlessWildness = 90;
constexpr BYTE kNoSack = 2;

struct ResultText {
    BYTE result;
    const char* text;
    int colour;
};

// The text of a result, colour and all; nothing for a result without one.
void SayResult(BYTE result, const ResultText* texts, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (texts[i].result == result) {
            g_LocalPlayer.AddSystemMessage(texts[i].text, texts[i].colour);
            return;
        }
    }
}

} // namespace

int OnPetUpdate(CPacket* packet)
{
    DWORD oldId = 0;
    BYTE oldKind = 0;
    DWORD unused = 0;
    DWORD newId = 0;
    BYTE newKind = 0;
    DWORD ownerId = 0;
    std::string unusedText;
    FieldReader read(*packet);
    read(oldId)(oldKind)(unused)(newId)(newKind)(ownerId)(unusedText);
    if (!read.Whole() || g_pMyCharEntry == nullptr || ownerId != g_pMyCharEntry->dwId)
        return 1;
    // The tamed monster's object becomes a pet object under its new key.
    g_WorldObjectTable.ChangeKey(oldId, oldKind, newId, newKind);
    return 1;
}

int OnPetSeal(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {0, "Your pet monster is sealed.", kColourPlain},
        {1, "Cannot find the pet.", kColourAlert},
        {2, "Cannot find the item.", kColourAlert},
        {3, "Unable to seal a pet monster with items in its sack.", kColourAlert},
        {4, "Unable to seal the pet monster because of the Level difference.", kColourAlert},
        {5, "Cannot find the item.", kColourAlert},
        {8, "Not sealing Pet", kColourAlert},
    };
    BYTE result = 0;
    DWORD petId = 0;
    FieldReader read(*packet);
    read(result)(petId);
    if (!read.Whole())
        return 1;
    // The object stays registered until the server removes it.
    if (result == 0)
        g_PetManager.RemovePet(petId);
    SayResult(result, kTexts, std::size(kTexts));
    return 1;
}

int OnPetLevelUp(CPacket* packet)
{
    DWORD unused = 0;
    DWORD petId = 0;
    BYTE level = 0;
    WORD damage = 0, defense = 0, rating = 0, kept = 0, life = 0, maxLife = 0;
    std::uint64_t exp = 0, expBase = 0, expNext = 0;
    FieldReader read(*packet);
    // The level is a byte here, and the life comes before its maximum.
    read(unused)(petId)(level)(damage)(defense)(rating)(kept)(life)(maxLife)(exp)(expBase)(expNext);
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    if (!read.Whole() || pet == nullptr)
        return 1;
    pet->wLevel = level;
    pet->wDamage = damage;
    pet->wDefense = defense;
    pet->wAttackRating = rating;
    pet->wKept5 = kept;
    pet->wLife = life;
    pet->wMaxLife = maxLife;
    pet->qwExp = exp;
    pet->qwExpBase = expBase;
    pet->qwExpNext = expNext;
    g_LocalPlayer.UpdatePetInfoWindow();
    QuorGameEngine::sString text;
    FormatString(&text, "Pet Monster %s Level Up[%d]", pet->strName.c_str(), static_cast<int>(level));
    g_LocalPlayer.AddSystemMessage(text.c_str(), kColourGain);
    return 1;
}

int OnPetExp(CPacket* packet)
{
    DWORD petId = 0;
    DWORD gained = 0;
    FieldReader read(*packet);
    read(petId)(gained);
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    if (!read.Whole() || pet == nullptr)
        return 1;
    pet->qwExp += gained;
    QuorGameEngine::sString text;
    FormatString(&text, "Pet Monster %s has gained experience[%d]", pet->strName.c_str(), static_cast<int>(gained));
    g_LocalPlayer.AddSystemMessage(text.c_str(), kColourGain);
    g_LocalPlayer.UpdatePetInfoWindow();
    return 1;
}

int OnPetWildness(CPacket* packet)
{
    DWORD unused = 0;
    DWORD petId = 0;
    BYTE wildness = 0;
    FieldReader read(*packet);
    read(unused)(petId)(wildness);
    const CWorldObjectEntry* entry = g_PetManager.FindPet(petId);
    if (!read.Whole() || entry == nullptr || entry->pObject == nullptr)
        return 1;
    if (CPetInfo* pet = PetInfoOf(entry->pObject)) {
        pet->byWildness = wildness;
        g_LocalPlayer.UpdatePetInfoWindow();
    }
    if (wildness > kRestlessWildness) {
        QuorGameEngine::sString text;
        FormatString(&text, "Pet Monster's Wildness is high(%d). It can flee", static_cast<int>(wildness));
        g_LocalPlayer.AddSystemMessage(text.c_str(), kColourPlain);
        g_LocalPlayer.AddSystemMessage("You need to seal or feed the monster.", kColourAlert);
    }
    return 1;
}

int OnPetRename(CPacket* packet)
{
    BYTE result = 0;
    DWORD petId = 0;
    std::string name;
    FieldReader read(*packet);
    read(result);
    if (!read.Whole())
        return 1;
    if (result != 0) {
        g_LocalPlayer.AddSystemMessage("Failed to change your pet's name.", kColourPlain);
        return 1;
    }
    read(petId)(name);
    CPetInfo* pet = g_PetManager.GetPetInfo(petId);
    if (!read.Whole() || pet == nullptr)
        return 1;
    QuorGameEngine::sString text;
    FormatString(&text, "Name of pet monster changed to %s.", name.c_str());
    g_LocalPlayer.AddSystemMessage(text.c_str(), kColourPlain);
    pet->strName = name;
    g_PetManager.FindPet(petId)->pObject->strName = name;
    g_LocalPlayer.UpdatePetInfoWindow();
    return 1;
}

int OnPetPickup(CPacket* packet)
{
    BYTE result = 0;
    DWORD petId = 0;
    FieldReader read(*packet);
    read(result)(petId);
    if (!read.Whole() || result == 0)
        return 1;
    // The pet gives up collecting.
    g_PetManager.SetAIMode(petId, PETAI_ATTACK_TOGETHER, 0, 0, 0, 0);
    if (result == kNoSack)
        g_LocalPlayer.AddSystemMessage("Your pet monster does not have a sack.", kColourPlain);
    return 1;
}

int OnPetTrade(CPacket* packet)
{
    static constexpr ResultText kTexts[] = {
        {2, "You do not have a pet to trade.", kColourAlert},
        {3, "The buyer already has a pet.", kColourAlert},
        {4, "He/she is currently trading with another player.", kColourAlert},
        {5, "Cannot trade because there are no sealed monsters.", kColourAlert},
        {6, "The buyer does not have enough money.", kColourAlert},
        {10, "Internal error.", kColourAlert},
        {11, "The pet trade is complete.", kColourPlain},
        {12, "Over the limit", kColourAlert},
    };
    BYTE result = 0;
    FieldReader read(*packet);
    read(result);
    if (!read.Whole())
        return 1;
    SayResult(result, kTexts, std::size(kTexts));
    g_LocalPlayer.dwRequesterId = 0;
    return 1;
}
