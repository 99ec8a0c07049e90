// The world the message dispatch targets run in: the login, character select and game scenes in
// the scene table on the recording device, a UI manager holding the login, server and notice
// windows, the game interface's objects, the demo installation's item type table, box-bodied
// character packages for the models the type tables name (so that spawns pass their model
// check), and a registry holding the own character and a few players.
//
// The tables, the layout bytes, the game scene and the character pools are made once; what an
// input may change (the manager, the scenes it leads through, the interface's windows and the
// registry's objects) is made at its start and torn down at its end, so that nothing of one
// input reaches the next and an input's allocations balance.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QuorGameEngine/Character.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/UIManager.h"
#include "WorldRegistryCheck.h"
#include "d3d9/RecordingDevice.h"
#include "data/IndexTable.h"
#include "handlers/AccountMessages.h"
#include "handlers/CharacterDataMessages.h"
#include "handlers/PacketHandlers.h"
#include "handlers/ServerMessages.h"
#include "interface/HeldItem.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/TextList.h"
#include "interface/windows/CommunityWindow.h"
#include "interface/windows/MailWindows.h"
#include "net/Packet.h"
#include "net/PacketDispatch.h"
#include "net/ServerConnection.h"
#include "scenes/CharSelectScene.h"
#include "scenes/GameScene.h"
#include "scenes/LoginScene.h"
#include "shared/FileCloser.h"
#include "win32/Window.h"
#include "world/CharacterPool.h"
#include "world/EquipmentLook.h"
#include "world/NpcInfo.h"
#include "world/PetManager.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/IndexFileWriter.h"
#include "writers/QpcWriter.h"
#include "writers/UiLayoutWriter.h"

namespace DispatchFuzz {

constexpr const char* kLayout = "template 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0  0 0 40 20 1 1 0\n"
                                "template 6 2 0  0 0 200 20 1 1 0\n"
                                "frame 56 300 150 200 0\ncontrol 1 120 100 1 1\ncontrol 2 10 10 2 6\n"
                                "frame 105 1024 768 1 0\ncontrol 1 362 360 14 1\n"
                                "frame 106 1024 768 1 0\ncontrol 1 414 640 12 1\ncontrol 1 574 640 13 1\n";
constexpr BYTE kResultReplaced = 15;
// An opcode no server sends: the input's messages after it come over a new connection (the
// player picked a channel again), its key announcement first.
constexpr WORD kNewConnection = 0xFFFF;
// A world entry's result and map id.
constexpr std::size_t kWholeEntry = 5;
constexpr int kNpcTradeEntry = 3;
constexpr int kStorageEntry = 4;
constexpr int kItemMallEntry = 8;
constexpr int kOwnOffer = 5;
constexpr int kPartnerOffer = 6;
constexpr int kOwnStore = 11;
constexpr int kVisitedStore = 12;
constexpr int kSellingTag = 16;
// The own character and the players the registry holds before each input (the seeds name them).
constexpr DWORD kOwnId = 400000001;
constexpr DWORD kFirstPlayer = 400000010;
constexpr int kPlayers = 4;
constexpr DWORD kGuildId = 77;
// The own pet the registry holds before each input.
constexpr DWORD kOwnPet = 600;
constexpr DWORD kMonster = 7001;
constexpr DWORD kNpc = 7002;
constexpr DWORD kPet = 9001;
// A monster whose look byte chose mesh 1 with mesh effect 3.
constexpr DWORD kLookMonster = 7003;
constexpr BYTE kLookMonsterType = 10;
constexpr BYTE kLook = 0x13;
// Pooled objects each pool hands out beyond its reserve: a few spawns come from the pools, a
// longer list goes on to objects made one by one, as the program does when a pool runs dry.
constexpr int kPooledPlayers = 12;
constexpr int kPooledMonsters = 12;
constexpr int kPooledPets = 8;
// Longer than any pet's think interval: the pet decides in every frame.
constexpr DWORD kPetThinkMs = 1200;

inline void LoadTable(CIndexTable& table, const IndexFileWriter& writer)
{
    const std::vector<std::uint8_t> bytes = writer.Bytes();
    table.LoadFromMemory(bytes.data(), bytes.size());
}

inline void Ignore()
{}

// Set when a message left the login scene or a world entry was accepted (a logout then leaves
// the world through the select scene): the select scene may have been used.
inline bool g_bLeftLogin = false;

// A logout that returns to the server list: its second byte is set.
inline bool ReturnsToServerList(const CPacket& packet)
{
    const BYTE* body = packet.GetBuffer() + CPacket::HEADER_SIZE;
    return packet.GetOpcode() == SC_LOGOUT && packet.GetBodyLength() >= 2 && body[1] != 0;
}

// Set when a logout closed the connection: no later read of it comes.
inline bool g_bLoggedOut = false;

inline int DispatchNotingScene(CPacket* packet)
{
    const bool entered = g_LocalPlayer.bRequestListsOnEnter == 0;
    const int result = DispatchPacket(packet);
    g_bLoggedOut = g_bLoggedOut || ReturnsToServerList(*packet);
    g_bLeftLogin = g_bLeftLogin || g_nCurScene != SCENE_LOGIN || g_LocalPlayer.bRequestListsOnEnter == 0;
    // After an accepted world entry the server's logout leaves the world: nothing of it stays
    // registered and the next entry is accepted.
    if (entered && ReturnsToServerList(*packet) &&
        (g_LocalPlayer.bRequestListsOnEnter == 0 || g_WorldObjectTable.GetCount() != 0 ||
         g_PetManager.GetPetCount() != 0 || g_pMyCharEntry != nullptr)) {
        std::fprintf(stderr, "the logout left the world behind\n");
        std::abort();
    }
    return result;
}

// Guild marks the handlers save land in a folder of the run's own, removed at exit. An input
// runs inside it; between inputs the fuzzer's own folder is current again, where it keeps its
// corpus and findings.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::error_code ignored;
        m_home = std::filesystem::current_path(ignored).string();
        std::string folder = (std::filesystem::temp_directory_path() / "quor-fuzz-XXXXXX").string();
        if (mkdtemp(folder.data()) != nullptr)
            m_folder = folder;
    }
    ~ScratchFolder()
    {
        Leave();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void Enter() const
    {
        if (!m_folder.empty() && chdir(m_folder.c_str()) != 0)
            std::perror(m_folder.c_str());
    }
    void Leave() const
    {
        if (!m_home.empty() && chdir(m_home.c_str()) != 0)
            std::perror(m_home.c_str());
    }
    // The folder's path; empty when it could not be made.
    const std::string& Path() const { return m_folder; }

private:
    std::string m_home;
    std::string m_folder;
};

// The readers of the list messages, on their own.
inline void ReadListAlone(WORD opcode, const std::uint8_t* body, std::size_t length)
{
    if (opcode != SC_CHARACTER_LIST && opcode != SC_ITEM_LIST)
        return;
    CPacket alone;
    alone.SetOpcode(opcode);
    if (length > 0)
        alone.WriteBytes(body, static_cast<int>(length));
    if (opcode == SC_CHARACTER_LIST) {
        CharacterListMessage message;
        Read(alone, message);
    } else {
        ItemListMessage message;
        Read(alone, message);
    }
}

// The input's plain messages, framed and scrambled as a server sends them. Input after the key
// and read size: u16 opcode, u16 body length, body (a length past the input's end takes what is
// left). The character and item lists are also read alone.
class MessageFramer {
public:
    explicit MessageFramer(BYTE key) : m_key(key) {}

    // The stream's first bytes: the scrambling key as the server announces it.
    std::vector<BYTE> KeyAnnouncement() const { return {0, 0, 1, 0, m_key}; }

    // Appends the message at `at` to `stream` and moves past it; false when the input must end
    // here: a message that sleeps is left out, one that ends the program is its last. True also
    // when too few bytes are left.
    bool Next(const std::uint8_t* data, std::size_t size, std::size_t& at, std::vector<BYTE>& stream);
    // Whether the last message read was the new connection mark; asking clears it.
    bool TakeNewConnection() { return std::exchange(m_newConnection, false); }

private:
    BYTE m_key;
    bool m_enteredWorld = false;
    bool m_newConnection = false;
};

inline bool MessageFramer::Next(const std::uint8_t* data, std::size_t size, std::size_t& at, std::vector<BYTE>& stream)
{
    static const bool trace = std::getenv("QUOR_FUZZ_TRACE") != nullptr;
    if (at + 4 > size) {
        at = size;
        return true;
    }
    const WORD opcode = static_cast<WORD>(data[at] | data[at + 1] << 8);
    std::size_t length = static_cast<std::size_t>(data[at + 2] | data[at + 3] << 8);
    at += 4;
    if (length > size - at)
        length = size - at;
    if (length > static_cast<std::size_t>(CPacket::MAX_BODY_SIZE))
        length = static_cast<std::size_t>(CPacket::MAX_BODY_SIZE);
    if (opcode == kNewConnection) {
        m_newConnection = true;
        at += length;
        return true;
    }
    // Result 15 of the channel entry sleeps a second on the main thread.
    if (opcode == SC_CHANNEL_ENTER && length > 0 && data[at] == kResultReplaced)
        return false;
    // A failed world entry (refused, cut short, or a second one without a logout between) ends
    // the program; a logout back to the server list allows the next entry.
    const bool lastOne = opcode == SC_ENTER_WORLD && (m_enteredWorld || length < kWholeEntry || data[at] != 0);
    if (opcode == SC_ENTER_WORLD)
        m_enteredWorld = true;
    else if (opcode == SC_LOGOUT && length >= 2 && data[at + 1] != 0)
        m_enteredWorld = false;
    CPacket packet;
    packet.SetOpcode(opcode);
    if (length > 0)
        packet.WriteBytes(data + at, static_cast<int>(length));
    if (trace) {
        const char* name = ServerMessageName(opcode);
        std::fprintf(stderr, "0x%04X %s, %zu body bytes\n", opcode, name != nullptr ? name : "(unknown)", length);
    }
    ReadListAlone(opcode, data + at, length);
    packet.Scramble(m_key);
    stream.insert(stream.end(), packet.GetBuffer(), packet.GetBuffer() + packet.GetSize());
    at += length;
    if (lastOne)
        at = size;
    return !lastOne;
}

// Hands the stream to the connection in pieces of at most readSize bytes, up to the read in
// which a logout closed it.
inline void Feed(CServerConnection& connection, const std::vector<BYTE>& stream, std::size_t readSize)
{
    g_bLoggedOut = false;
    for (std::size_t fed = 0; fed < stream.size() && !g_bLoggedOut;) {
        const std::size_t count = stream.size() - fed < readSize ? stream.size() - fed : readSize;
        const int taken = connection.FeedReceived(stream.data() + fed, static_cast<int>(count));
        if (taken <= 0)
            break;
        fed += static_cast<std::size_t>(taken);
    }
}

class World {
public:
    // The manager loads the layout text's frames and templates.
    explicit World(const char* layoutText = kLayout);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes the input's manager, scenes, windows and objects; the item on the mouse comes from
    // the container the input's key picks. False when the layout does not load.
    bool Begin(BYTE key);
    // A frame of the game scene after `elapsed` milliseconds.
    void Frame(DWORD elapsed);
    // Tears down what Begin made; aborts when the registry broke one of its rules.
    void End();
    // A window event reached the program: the select scene is made afresh for the next input.
    void NoteWindowEvent() { m_selectSceneUsed = true; }
    // The interface as the first map's entry leaves it, over the objects Begin made: every window
    // closed, the select scene's windows handed over to the game's, the game scene current and
    // its first frame run.
    void EnterGame();

    CGameScene& Game() { return *m_gameScene; }
    QuorGameEngine::CUIManager* Manager() { return m_manager.get(); }

private:
    static CCharacter* Placed(int x, int z, BYTE kind = OBJ_PLAYER);
    static CCharacter* Pooled(CCharacterPool& pool, int x, int z, BYTE kind);
    void AddObjects();
    void FillContainers(BYTE key);

    // The character packages the spawns' model checks look in.
    void LoadCharacters() const;

    ScratchFolder m_scratch;
    RecordingDevice m_device;
    std::vector<std::uint8_t> m_frames;
    std::vector<std::uint8_t> m_templates;
    std::unique_ptr<QuorGameEngine::CUIManager> m_manager;
    std::unique_ptr<CLoginScene> m_scene;
    std::unique_ptr<CCharSelectScene> m_selectScene;
    bool m_selectSceneUsed = false;
    std::unique_ptr<CGameScene> m_gameScene;
};

inline World::World(const char* layoutText)
{
    QuorGameEngine::g_pDirect3DDevice = &m_device;
    QuorGameEngine::g_Device.SetD3DDevice(&m_device);
    QuorGameEngine::InitializeFontSystem();
    QuorTools::UiLayout layout;
    std::string error;
    if (QuorTools::ParseUiLayoutText(layoutText, layout, error)) {
        m_frames = QuorTools::BuildUiFrameFile(layout);
        m_templates = QuorTools::BuildUiTemplateFile(layout);
    }
    g_vecScene.assign(SCENE_COUNT, nullptr);
    const std::vector<std::uint8_t> itemTypes = QuorTools::DemoItemTypeTable().Bytes();
    g_idxItemType.LoadFromMemory(itemTypes.data(), itemTypes.size());
    // The classes, monster, pet and NPC types the seeds name.
    LoadTable(g_idxMainCharType, QuorTools::DemoMainCharTypeTable());
    LoadTable(g_idxNpcType, IndexFileWriter(4, 0)
                                .AddRow({{0, 1024, 0, 0}})
                                .AddRow({{10, 790, 1, 0}})
                                .AddRow({{20, 1024, 0, 0}})
                                .AddRow({{155, 790, 1, 0}})
                                .AddRow({{250, 1024, 0, 0}})
                                .AddRow({{251, 790, 1, 0}})
                                .AddRow({{1, 867, 1, 2}})); // the demo's own pet type
    // 12 and 20 are the demo's war structures.
    LoadTable(
        g_idxFuncNpcType,
        IndexFileWriter(4, 0)
            .AddRow({{30, 790, 1, 0}})
            .AddRow({{31, 790, 7, 0}})
            .AddRow({{QuorTools::kDemoWarMonumentType, static_cast<std::int32_t>(QuorTools::kDemoWarModel), 0, 0}})
            .AddRow({{QuorTools::kDemoWarGateType, static_cast<std::int32_t>(QuorTools::kDemoWarModel), 0, 0}}));
    // The martial arts and durations the combat messages name.
    IndexFileWriter arts(4, 0);
    for (int art : {24, 34, 63, 101, 130, 131})
        arts.AddRow({{art, 0, 1, 3}});
    LoadTable(g_idxMugongTemplate, arts);
    IndexFileWriter rebirth(4, 0);
    rebirth.AddRow({{161, 0, 0, 1}}).AddRow({{172}}).AddRow({{175}}).AddRow({{178}});
    LoadTable(g_idxRebirthMugong, rebirth);
    IndexFileWriter durations(10, 0);
    durations.AddRow({{131, 1, 0, 0, 0, 0, 0, 0, 0, 5000}});
    LoadTable(g_idxMugongList, durations);
    // The pools the spawns take their objects from, as made at start-up.
    g_PlayerPool.Create(CCharacterPool::kReserved + kPooledPlayers);
    g_MonsterPool.Create(CCharacterPool::kReserved + kPooledMonsters);
    g_PetPool.Create(CCharacterPool::kReserved + kPooledPets);
    LoadCharacters();
    // The game scene registers the handlers, as at start-up.
    m_gameScene = std::make_unique<CGameScene>();
    g_vecScene[SCENE_GAME] = m_gameScene.get();
}

inline World::~World()
{
    g_vecScene.assign(SCENE_COUNT, nullptr);
    g_WorldObjectTable.RemoveAll();
    g_PlayerPool.Destroy();
    g_MonsterPool.Destroy();
    g_PetPool.Destroy();
    QuorGameEngine::ReleaseCharacterAll();
    QuorGameEngine::CloseCharacterPakFileAll();
}

inline void World::LoadCharacters() const
{
    // Every body the class, monster, pet and NPC type tables name (the demo's player bodies, the
    // monster and pet bodies 790, 867 and 1024, the war structures), with the mesh types and
    // texture sets the rows ask for.
    constexpr std::uint32_t kModels[] = {790, 867, 891, 906, 1024, QuorTools::kDemoWarModel};
    constexpr std::uint16_t kMeshTypes[] = {0, 1, 3, 7};
    constexpr std::uint16_t kSecondTextureSet = 2;
    constexpr std::uint32_t kTextureId = 60000011;
    std::vector<QuorTools::QpcCharacter> characters;
    for (std::uint32_t model : kModels) {
        QuorTools::QpcCharacter character;
        character.id = model;
        for (std::uint16_t meshType : kMeshTypes) {
            QuorTools::QpcMesh mesh = QuorTools::BoxMesh(meshType, kTextureId, 1.0f, 1.5f, 1.0f);
            mesh.textureSets.push_back({kSecondTextureSet, mesh.textureSets.front().entries});
            character.meshes.push_back(mesh);
        }
        characters.push_back(character);
    }
    if (m_scratch.Path().empty())
        return;
    const std::string path = m_scratch.Path() + "/characters.qpc";
    const char* names[] = {path.c_str()};
    if (!QuorTools::WriteQpc(path, characters) || QuorGameEngine::InitializeCharacter(names, 1) != 1)
        std::fprintf(stderr, "the character packages did not load\n");
}

inline CCharacter* World::Placed(int x, int z, BYTE kind)
{
    auto* object = new CCharacter;
    object->byKind = kind;
    object->SetCell(static_cast<WORD>(x), static_cast<WORD>(z));
    return object;
}

inline CCharacter* World::Pooled(CCharacterPool& pool, int x, int z, BYTE kind)
{
    CCharacter* object = pool.Acquire();
    if (object == nullptr)
        return Placed(x, z, kind);
    object->byKind = kind;
    object->SetCell(static_cast<WORD>(x), static_cast<WORD>(z));
    return object;
}

// Gives a pooled object back, deletes any other: for an object the registry refused.
inline void Discard(CCharacter* object)
{
    if (object->bPooled != 0) {
        object->Release();
        object->bInUse = 0;
    } else {
        delete object;
    }
}

inline void World::AddObjects()
{
    g_pMyCharEntry = g_WorldObjectTable.Add(kOwnId, OBJ_PLAYER, Placed(100, 100));
    for (int i = 0; i < kPlayers; ++i) {
        CCharacter* player = Pooled(g_PlayerPool, 100 + 3 * i, 104, OBJ_PLAYER);
        if (g_WorldObjectTable.Add(kFirstPlayer + static_cast<DWORD>(i), OBJ_PLAYER, player) == nullptr)
            Discard(player);
    }
    // For the fights: a monster, a destructible NPC, a player's look record and its likeness pet.
    CCharacter* monster = Pooled(g_MonsterPool, 102, 100, OBJ_MONSTER);
    if (g_WorldObjectTable.Add(kMonster, OBJ_MONSTER, monster) == nullptr)
        Discard(monster);
    CCharacter* npc = Placed(98, 100, OBJ_NPC);
    auto* info = new sNpcInfo;
    info->dwNpcId = kNpc;
    info->byNpcFlag = 100;
    npc->pUserData = info;
    npc->pfnFreeUserData = FreeNpcInfo;
    if (g_WorldObjectTable.Add(kNpc, OBJ_NPC, npc) == nullptr)
        delete npc;
    // The first player wears a look record; the own character has a pet.
    if (CWorldObjectEntry* first = g_WorldObjectTable.Find(MakeObjectKey(kFirstPlayer, OBJ_PLAYER))) {
        first->pObject->pUserData = new sPlayerLook;
        first->pObject->pfnFreeUserData = FreePlayerLook;
    }
    CCharacter* pet = Pooled(g_PetPool, 101, 101, OBJ_PET);
    pet->bKeep = 1;
    auto* record = new CPetInfo;
    record->dwPetId = kOwnPet;
    record->dwOwnerId = kOwnId;
    // Its AI runs in the frames after the input, on whatever the handlers left.
    record->bAIEnabled = 1;
    record->nAIMode = PETAI_ATTACK_TOGETHER;
    pet->pUserData = record;
    pet->pfnFreeUserData = FreePetInfo;
    // Its equipment and first sack page hold items that messages may replace or remove.
    for (CItemContainer* container :
         {static_cast<CItemContainer*>(record->pEquip.get()), static_cast<CItemContainer*>(record->pSack[0].get())}) {
        for (BYTE slot : {0, 2, 3}) {
            auto* item = new sItem;
            item->byClass = 1;
            if (container->SetItem(slot, item) == 0)
                delete item;
        }
    }
    if (CWorldObjectEntry* entry = g_WorldObjectTable.Add(kOwnPet, OBJ_PET, pet))
        g_PetManager.AddPet(entry);
    else
        Discard(pet);
    // The first player's likeness pet.
    CCharacter* likeness = Pooled(g_PetPool, 101, 104, OBJ_PET);
    likeness->dwOwnerId = kFirstPlayer;
    if (g_WorldObjectTable.Add(kPet, OBJ_PET, likeness) == nullptr)
        Discard(likeness);
    CCharacter* looking = Pooled(g_MonsterPool, 103, 100, OBJ_MONSTER);
    looking->bySubKind = kLookMonsterType;
    looking->bySubKind2 = kLook;
    if (g_WorldObjectTable.Add(kLookMonster, OBJ_MONSTER, looking) == nullptr)
        Discard(looking);
}

inline void World::FillContainers(BYTE key)
{
    // An NPC shop already showing goods, which a new list adds to.
    g_LocalPlayer.OpenItemWindow(ITEMBOX_NPC_TRADE);
    if (CItemContainer* grid = g_LocalPlayer.pContainer[kNpcTradeEntry]) {
        for (BYTE slot : {0, 5, 65}) {
            auto* item = new sItem;
            item->byClass = 1;
            if (grid->SetItem(slot, item) == 0)
                delete item;
        }
    }
    // A trade with the first player, both stores and the selling tag holding goods, and
    // an item of the own store on the mouse.
    g_LocalPlayer.dwRequesterId = kFirstPlayer;
    g_LocalPlayer.bTradeAccepted = 0;
    g_LocalPlayer.bStoreOpen = 0;
    for (BYTE type : {ITEMBOX_TRADE_MINE, ITEMBOX_SELLING_TAG, ITEMBOX_MY_STORE, ITEMBOX_STORE_VISIT})
        g_LocalPlayer.OpenItemWindow(type);
    for (int entry : {kOwnOffer, kPartnerOffer, kOwnStore, kVisitedStore, kSellingTag}) {
        CItemContainer* grid = g_LocalPlayer.pContainer[entry];
        for (BYTE slot : {0, 2}) {
            auto* item = new sItem;
            item->byClass = 7;
            if (grid == nullptr || grid->SetItem(slot, item) == 0)
                delete item;
        }
    }
    // The stash and the item mall hold goods as well.
    for (BYTE type : {ITEMBOX_STORAGE, ITEMBOX_ITEM_MALL})
        g_LocalPlayer.OpenItemWindow(type);
    for (int entry : {kStorageEntry, kItemMallEntry}) {
        CItemContainer* grid = g_LocalPlayer.pContainer[entry];
        for (BYTE slot : {1, 2}) {
            auto* item = new sItem;
            item->byClass = 23;
            item->nCount = 3;
            if (grid == nullptr || grid->SetItem(slot, item) == 0)
                delete item;
        }
    }
    const int heldFrom[] = {kOwnStore, kNpcTradeEntry, kStorageEntry, kItemMallEntry};
    const int from = heldFrom[key % std::size(heldFrom)];
    const BYTE heldSlot = from == kNpcTradeEntry ? 5 : 2;
    if (CItemContainer* grid = g_LocalPlayer.pContainer[from]) {
        sItem* held = grid->GetItem(heldSlot);
        // A shop's goods stay in its grid while held.
        const bool stays = from == kNpcTradeEntry;
        if (held != nullptr && (stays || grid->RemoveItem(heldSlot, false) == 1)) {
            held->bySlot = heldSlot;
            g_LocalPlayer.pHeldItem->HoldItem(held, 1);
        }
    }
}

inline bool World::Begin(BYTE key)
{
    m_scratch.Enter();
    m_device.ClearCalls();
    const QuorShared::UniqueFile frameFile(fmemopen(m_frames.data(), m_frames.size(), "rb"));
    const QuorShared::UniqueFile templateFile(fmemopen(m_templates.data(), m_templates.size(), "rb"));
    m_manager = std::make_unique<QuorGameEngine::CUIManager>();
    if (!frameFile || !templateFile || !m_manager->FileLoad(frameFile.get(), templateFile.get())) {
        m_manager.reset();
        m_scratch.Leave();
        return false;
    }
    m_scene = std::make_unique<CLoginScene>();
    g_pUIManager = m_manager.get();
    g_vecScene[SCENE_LOGIN] = m_scene.get();
    // The character list reaches the select scene, which stores its entry for the next frame.
    // An input that never made it current (nor sent a window event) left it as made.
    if (!m_selectScene)
        m_selectScene = std::make_unique<CCharSelectScene>();
    g_vecScene[SCENE_CHARSELECT] = m_selectScene.get();
    g_nCurScene = SCENE_LOGIN;
    g_LocalPlayer.bRequestListsOnEnter = 1;
    // The character data lands in the interface's objects, made afresh for each input.
    g_LocalPlayer.CreateWindows();
    g_LocalPlayer.dwCharId = kOwnId;
    // The own guild: the own character its master and the first player a member.
    if (CCommunityWindow* community = g_LocalPlayer.pCommunity.get()) {
        community->SetGuild(kGuildId, "Lantern");
        for (const auto& [id, rank] : {std::pair{kOwnId, 1}, std::pair{kFirstPlayer, 4}}) {
            sGuildMember member;
            member.nId = static_cast<int>(id);
            member.nRank = rank;
            community->AddGuildMember(member);
        }
    }
    // The board's message list, as its window holds it.
    g_LocalPlayer.pGuildBoardList = std::make_unique<CTextListHolder>();
    g_LocalPlayer.pGuildBoardList->Create(0);
    g_LocalPlayer.pGuildBoardList->SetLayout(760, 80, 240, 20, -1);
    AddObjects();
    FillContainers(key);
    g_bLeftLogin = false;
    g_pfnOnPacket = DispatchNotingScene;
    g_pfnOnDisconnect = Ignore;
    g_pfnOnServerKey = Ignore;
    return true;
}

inline void World::EnterGame()
{
    if (m_manager)
        m_manager->CloseAll();
    m_selectScene->LeaveForGame();
    m_selectSceneUsed = true;
    g_nCurScene = SCENE_GAME;
    // The entry was accepted: a logout leaves the world and a second entry is refused.
    g_LocalPlayer.bRequestListsOnEnter = 0;
    // The first frame in the world, after which the keys reach the game.
    Frame(0);
}

inline void World::Frame(DWORD elapsed)
{
    QuorGameEngine::g_dwCurTime += elapsed;
    g_PetManager.UpdatePets();
    m_gameScene->Update();
    m_gameScene->Render();
    // The recorded calls are not looked at; the device keeps their room for the next frame.
    m_device.ClearCalls();
}

inline void World::End()
{
    g_LocalPlayer.DestroyWindows();
    const std::string broken = WorldRegistry::Check();
    if (!broken.empty()) {
        std::fprintf(stderr, "world registry: %s\n", broken.c_str());
        std::abort();
    }
    g_WorldObjectTable.RemoveAll();
    g_pMyCharEntry = nullptr;
    // The world the input entered goes.
    m_gameScene->ReleasePortals();
    g_PetManager.Clear();
    g_MailManager.Clear();
    // Only the character list (which makes the select scene current) and the window events
    // reach the select scene.
    if (g_bLeftLogin || g_nCurScene != SCENE_LOGIN || m_selectSceneUsed) {
        g_vecScene[SCENE_CHARSELECT] = nullptr;
        m_selectScene.reset();
        m_selectSceneUsed = false;
    }
    g_nCurScene = SCENE_LOGIN;
    // The game scene's frames set it; the next input starts outside the world.
    g_bInWorld = 0;
    // A refused world entry asked the program to close.
    MSG closing;
    while (PeekMessageA(&closing, nullptr, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {}
    g_vecScene[SCENE_LOGIN] = nullptr;
    g_pUIManager = nullptr;
    m_scene.reset();
    m_manager.reset();
    m_device.ClearCalls();
    m_scratch.Leave();
}

} // namespace DispatchFuzz
