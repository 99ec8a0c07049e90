// The own pets' messages: taming and re-keying, the pet record, sealing, release, rejuvenation
// and adding, level, experience, wildness, life, evolution and name, the pet's equipment and
// sack pages, the resurrection list and the pet trade.
#pragma once

class CPacket;
class CWorldObjectEntry;
struct PetRecord;

// How a pet object comes about: each way has its own model, look and record rules.
enum class PetCreation { Unseal, Rejuvenate, Add };

// Makes and registers the pet's object, with a record for the own character's pets (always when
// released from a seal); null when the model is missing or the registry refuses the id.
CWorldObjectEntry* CreatePetObject(const PetRecord& pet, PetCreation kind);
// The added pet in its owner's likeness: the owner must be a registered player with a look
// record. Null otherwise, or when the registry refuses the id.
CWorldObjectEntry* CreateLikenessPet(const PetRecord& pet);

int OnPetUpdate(CPacket* packet);
int OnPetTame(CPacket* packet);
int OnPetData(CPacket* packet);
int OnPetSeal(CPacket* packet);
int OnPetUnseal(CPacket* packet);
int OnPetRejuvenate(CPacket* packet);
int OnPetAdd(CPacket* packet);
int OnPetLevelUp(CPacket* packet);
int OnPetExp(CPacket* packet);
int OnPetWildness(CPacket* packet);
int OnPetStatus(CPacket* packet);
int OnPetEvolve(CPacket* packet);
int OnPetRename(CPacket* packet);
int OnPetSackList(CPacket* packet);
int OnPetSackItem(CPacket* packet);
int OnPetItemRemove(CPacket* packet);
int OnPetPickup(CPacket* packet);
int OnPetSackEquip(CPacket* packet);
int OnPetSackRemove(CPacket* packet);
int OnPetSackMove(CPacket* packet);
int OnPetSackDrop(CPacket* packet);
int OnPetList(CPacket* packet);
int OnPetTradeRequest(CPacket* packet);
int OnPetTradeOffer(CPacket* packet);
int OnPetTrade(CPacket* packet);
