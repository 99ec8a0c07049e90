// The guild mark messages: the mark's bytes, zero bytes included, reach the mark file; a short
// mark, a failed answer and a cut body write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MessageBuilder.h"
#include "ScopedTempDir.h"
#include "data/ClientApp.h"
#include "handlers/GuildServiceHandlers.h"
#include "net/Packet.h"
#include "win32/Files.h"
#include "world/GuildMarks.h"

namespace {

using quortest::MessageBuilder;
using Handler = int (*)(CPacket*);

// Each test runs in its own temporary directory with world id 3, so marks land under mark/n3;
// TearDown empties the mark cache and resets the world id.
class GuildMarkHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dir member is built before SetUp runs, so the mark files written below stay inside
        // it.
        std::filesystem::current_path(dir.Path());
        ClearPathCache();
        // World id 3 gives the n3 folder in every expected path.
        g_ClientApp.byWorldId = 3;
    }
    void TearDown() override
    {
        g_GuildMarkCache.Clear();
        g_ClientApp.byWorldId = 0;
        ClearPathCache();
    }

    static void Deliver(Handler handler, const MessageBuilder& body)
    {
        CPacket packet;
        // Handlers return 1 whatever the body, so only the written file shows the outcome.
        body.Frame(packet, 0x3A61);
        EXPECT_EQ(handler(&packet), 1);
    }
    // The mark's bytes as a string field: the sender's count includes its terminating zero.
    static MessageBuilder WithMark(MessageBuilder body, const std::string& mark) { return body.str(mark); }
    static std::string FileText(const char* path)
    {
        // A missing file reads as an empty string, which then fails the size check.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    ScopedTempDir dir;
    CurrentDirectoryGuard cwd;
};

// Every third byte 0: a reader that stopped at the first zero would save almost nothing.
std::string MarkWithZeros(std::size_t size)
{
    std::string mark(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        mark[i] = i % 3 == 0 ? '\0' : static_cast<char>(0x40 + i % 50);
    return mark;
}

TEST_F(GuildMarkHandlersTest, AReceivedMarkIsWrittenWithItsZeroBytes)
{
    std::string const mark = MarkWithZeros(768);
    struct Case {
        const char* name;
        Handler handler;
        MessageBuilder body;
        const char* file;
    };
    const Case cases[] = {
        {"unasked", OnGuildMark, WithMark(MessageBuilder().u8(9).u32(42), mark), "mark/n3/42.bmp"},
        {"answer", OnGuildMarkGet, WithMark(MessageBuilder().u8(0).u32(43), mark), "mark/n3/43.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(c.handler, c.body);
        std::string const written = FileText(c.file);
        // A bitmap: "BM", then header bytes, then the 768 mark bytes from offset 54, so
        // kMarkFileBytes must be 54 + 768 = 822 for both checks to pass.
        ASSERT_EQ(written.size(), CGuildMarkCache::kMarkFileBytes);
        EXPECT_EQ(written.substr(0, 2), "BM");
        EXPECT_EQ(written.substr(54), mark);
    }
}

TEST_F(GuildMarkHandlersTest, NothingIsWrittenForAShortMarkAFailedAnswerOrACutBody)
{
    std::string const mark = MarkWithZeros(768);
    struct Case {
        const char* name;
        Handler handler;
        MessageBuilder body;
    };
    // 700 bytes falls short of 768; result 1 is a failed answer; Cut(400) ends the body inside the
    // mark; and a two-byte value stands where the four-byte guild id belongs.
    const Case cases[] = {
        {"700 bytes", OnGuildMark, WithMark(MessageBuilder().u8(0).u32(42), MarkWithZeros(700))},
        {"700 bytes asked", OnGuildMarkGet, WithMark(MessageBuilder().u8(0).u32(42), MarkWithZeros(700))},
        {"failed answer", OnGuildMarkGet, WithMark(MessageBuilder().u8(1).u32(42), mark)},
        {"cut in the mark", OnGuildMark, WithMark(MessageBuilder().u8(0).u32(42), mark).Cut(400)},
        {"cut in the guild", OnGuildMarkGet, MessageBuilder().u8(0).u16(0x4242)},
        {"empty", OnGuildMarkGet, MessageBuilder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Deliver(c.handler, c.body);
        // Each case either names guild 42 or never reaches its id, so this one path shows that
        // nothing was written.
        EXPECT_FALSE(std::filesystem::exists("mark/n3/42.bmp"));
    }
}

} // namespace
