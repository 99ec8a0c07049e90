// Counted lists as the message readers take them: the count is not trusted, and an entry cut
// short is neither kept nor followed by another.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "MessageBuilder.h"
#include "handlers/HandlerSupport.h"
#include "net/Packet.h"

namespace {

using quortest::MessageBuilder;

struct Pair {
    WORD a = 0;
    DWORD b = 0;
    bool operator==(const Pair&) const = default;
};

TEST(HandlerSupportTest, ReadEntriesStopsAtTheCountTheBodyOrACutEntry)
{
    // Three whole entries of six bytes each.
    const MessageBuilder three = MessageBuilder().u16(1).u32(10).u16(2).u32(20).u16(3).u32(30);
    const std::vector<Pair> all = {{1, 10}, {2, 20}, {3, 30}};
    struct Case {
        const char* name;
        MessageBuilder body;
        std::size_t count;
        std::vector<Pair> kept;
        bool shortAfter;
    };
    const Case cases[] = {
        {"the count as sent", three, 3, all, false},
        {"fewer than the body holds", three, 2, {{1, 10}, {2, 20}}, false},
        {"a count past the body", three, 200, all, false},
        {"the third entry cut in its second field", three.Cut(14), 3, {{1, 10}, {2, 20}}, true},
        {"the second entry cut in its first field", three.Cut(7), 3, {{1, 10}}, true},
        {"an empty body", MessageBuilder(), 5, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CPacket packet;
        k.body.Frame(packet, 0);
        FieldReader read(packet);
        std::vector<Pair> list;
        ReadEntries(packet, k.count, list, [&](Pair& p) { read(p.a)(p.b); });
        EXPECT_EQ(list, k.kept);
        EXPECT_EQ(packet.IsShort(), k.shortAfter);
    }
}

} // namespace
