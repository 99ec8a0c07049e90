// A large guild's list while the guild window is shown: 1,000 members arrive in SC_GUILD_INFO
// messages, each as full as one packet holds, followed by one refresh of the window; beside it a
// read-only pass over the same bodies through the packet readers, the least any handler of them
// can do.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchScene.h"
#include "QuorGameEngine/Font.h"
#include "QuorGameEngine/UIManager.h"
#include "UiFromLayout.h"
#include "WireBody.h"
#include "handlers/GuildHandlers.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/WindowIds.h"
#include "interface/windows/CommunityWindow.h"
#include "net/Packet.h"
#include "writers/DemoInstallWriter.h"

namespace {

using bench::Put;

constexpr int kMembers = 1000;
constexpr DWORD kGuild = 77;
// The whole-size check after the timed loop and the read-only pass's count both compare against
// this number.
constexpr DWORD kOwnId = 400000001;

// The members' records split over as few bodies as the packet size allows; the own character is
// the master, the others hold ranks 2 to 6 in turn.
std::vector<std::vector<BYTE>> GuildBodies()
{
    std::vector<std::vector<BYTE>> bodies;
    std::vector<std::vector<BYTE>> records;
    for (int i = 0; i < kMembers; ++i) {
        std::vector<BYTE> record;
        // The rank is the record's first field: record 0 gets 1 (the master), and the others get 2
        // + i % 5, so i = 1 gives 3, i = 4 gives 6 and i = 5 gives 2 again.
        Put(record, i == 0 ? 1u : static_cast<DWORD>(2 + i % 5));
        Put(record, std::string("Member"));
        Put(record, i == 0 ? kOwnId : 500000000u + static_cast<DWORD>(i));
        Put(record, "Name" + std::to_string(i));
        Put(record, std::string());
        // The two trailing bytes alternate 0/1 and cycle 1 to 4 across records.
        record.push_back(static_cast<BYTE>(i % 2));
        record.push_back(static_cast<BYTE>(1 + i % 4));
        records.push_back(std::move(record));
    }
    // Records are built before packing so each one's byte size is known.
    std::size_t next = 0;
    while (next < records.size()) {
        std::vector<BYTE> head;
        Put(head, kGuild);
        Put(head, std::string("Lantern"));
        // The starting size counts the DWORD member count that goes after the head, before the
        // count itself is known.
        std::size_t size = head.size() + 4;
        std::size_t end = next;
        // This packs greedily: records are added while the body stays within
        // CPacket::MAX_BODY_SIZE, and the first record that would overflow it starts the next
        // body.
        while (end < records.size() && size + records[end].size() <= static_cast<std::size_t>(CPacket::MAX_BODY_SIZE))
            size += records[end++].size();
        std::vector<BYTE> body = head;
        // The count is end - next, taken before the copy loop below advances next to end.
        Put(body, static_cast<DWORD>(end - next));
        for (; next < end; ++next)
            body.insert(body.end(), records[next].begin(), records[next].end());
        bodies.push_back(std::move(body));
    }
    return bodies;
}

void Load(CPacket& packet, const std::vector<BYTE>& body)
{
    // Init empties the packet so one CPacket can be reused for every body.
    packet.Init();
    packet.SetOpcode(0x3A35);
    packet.WriteBytes(body.data(), static_cast<int>(body.size()));
}

int ReadOnly(CPacket& packet)
{
    DWORD guild = 0;
    DWORD count = 0;
    std::string name;
    // Fields are read in the order GuildBodies writes them: guild id, guild name, member count,
    // then the records.
    packet.ReadDword(guild).ReadString(name).ReadDword(count);
    int read = 0;
    // The loop stops once the packet reports a short read, even if count records have not been
    // read yet.
    for (DWORD i = 0; i < count && !packet.IsShort(); ++i) {
        DWORD rank = 0;
        DWORD id = 0;
        BYTE online = 0;
        BYTE byClass = 0;
        std::string position;
        std::string member;
        std::string nickname;
        packet.ReadDword(rank).ReadString(position).ReadDword(id).ReadString(member).ReadString(nickname);
        packet.ReadByte(online).ReadByte(byClass);
        // A record counts only if all seven of its fields were read, so a total of kMembers means
        // no body was cut short.
        read += packet.IsShort() ? 0 : 1;
    }
    return read;
}

class GuildWindowScene {
public:
    GuildWindowScene()
    {
        if (QuorGameEngine::InitializeFontSystem() != 1)
            std::abort();
        ui = bench::LoadUiFromLayout(QuorTools::kDemoLayoutText);
        if (!ui)
            std::abort();
        g_pUIManager = ui.get();
        g_LocalPlayer.dwCharId = kOwnId;
        g_LocalPlayer.pCommunity = std::make_unique<CCommunityWindow>();
        g_LocalPlayer.pCommunity->nTab = 2;
    }
    ~GuildWindowScene()
    {
        g_LocalPlayer.pCommunity.reset();
        // The global is cleared before ui is destroyed, so it never points at a freed manager.
        g_pUIManager = nullptr;
        ui.reset();
        QuorGameEngine::UninitializeFontSystem();
    }
    GuildWindowScene(const GuildWindowScene&) = delete;
    GuildWindowScene& operator=(const GuildWindowScene&) = delete;

    // No guild, the guild window shown.
    void Reset()
    {
        // Each round starts with no guild and the guild window shown, so the handlers take the
        // window-shown path.
        g_LocalPlayer.pCommunity->ClearGuild();
        ui->Hide(WND_GUILD_NONE, -1);
        ui->Show(WND_GUILD, -1);
    }

    bench::RecordingEngineDevice engine;
    std::unique_ptr<QuorGameEngine::CUIManager> ui;
};

void BM_GuildListArrivesWithTheWindowShown(benchmark::State& state)
{
    GuildWindowScene scene;
    const std::vector<std::vector<BYTE>> bodies = GuildBodies();
    CPacket packet;
    for (auto _ : state) {
        // Only the handlers and the refresh are timed; the reset is excluded.
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        for (const std::vector<BYTE>& body : bodies) {
            Load(packet, body);
            OnGuildInfo(&packet);
        }
        // The window is refreshed once, after every body has been handled, not after each message.
        g_LocalPlayer.pCommunity->RefreshGuildList();
    }
    // This checks the state left by the last round: all 1,000 members must have been stored.
    if (g_LocalPlayer.pCommunity->guildMembers.size() != kMembers)
        std::abort();
    // This reports how many bodies the packing produced for the 1,000 records.
    state.counters["messages"] = static_cast<double>(bodies.size());
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_GuildListArrivesWithTheWindowShown)->Unit(benchmark::kMillisecond);

void BM_GuildListReadOnly(benchmark::State& state)
{
    const std::vector<std::vector<BYTE>> bodies = GuildBodies();
    CPacket packet;
    for (auto _ : state) {
        int read = 0;
        for (const std::vector<BYTE>& body : bodies) {
            Load(packet, body);
            read += ReadOnly(packet);
        }
        // Fewer than kMembers means some record hit a short read.
        if (read != kMembers)
            std::abort();
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_GuildListReadOnly)->Unit(benchmark::kMillisecond);

} // namespace
