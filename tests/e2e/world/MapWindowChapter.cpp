// Guild marks and the map window, the own character set on map 1's entry cell. Two players come
// into view beside it: one of the guild whose mark lies in the installation, drawn left of its name
// without asking the server, and one of a guild without a mark file, asked for once; both leave
// again. Then M opens the map's local view, the own marker white at the centre of its region over
// the map's picture with the compass in the corner; M again shows the whole map, reduced, with the
// green own marker and no compass; a third M closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoInstallWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace {

constexpr std::uint32_t kMarkedPlayer = 400000200;
constexpr std::uint32_t kUnmarkedPlayer = 400000201;
constexpr std::uint32_t kUnmarkedGuild = 8;

std::string Hex(const QuorTools::Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// A guild member in view beside the own character at (1000, 1000).
std::string InView(std::uint32_t id, std::uint32_t guild, std::uint16_t x, const char* name)
{
    QuorTools::WirePlayer player;
    player.id = id;
    player.x = x;
    player.z = 1000;
    player.name = name;
    player.guildId = guild;
    player.guildMarkId = guild;
    return R"({"opcode": "0x4410", "body": ")" + Hex(QuorTools::PlayerInfoBody(player)) + R"("})";
}

// The player leaves the view.
std::string OutOfView(std::uint32_t id)
{
    QuorTools::Bytes body = {0};
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(id >> (8 * i)));
    body.insert(body.end(), {0, 0, 0, 0, 0, 1});
    return R"({"opcode": "0x430A", "body": ")" + Hex(body) + R"("})";
}

constexpr int kEntryX = 1000, kEntryZ = 1000;

const std::string kSteps = worldroad::OwnCellFromAnyMapSteps(kEntryX, kEntryZ) + R"(,
      {"send": [)" + InView(kMarkedPlayer, QuorTools::kDemoMarkGuildId, 996, "Marka") +
                           ", " + InView(kUnmarkedPlayer, kUnmarkedGuild, 1004, "Bare") + R"(]},
      {"expect": {"opcode": "0x3A62", "fields": [["u32", 8]]}},
      {"gate": "{gates}/map-marks-seen"},
      {"send": [)" + OutOfView(kMarkedPlayer) +
                           ", " + OutOfView(kUnmarkedPlayer) + "]}";

// Lines of the server's log that received a guild mark request for the guild.
int MarkRequests(const std::string& log, std::uint32_t guild)
{
    const std::string body = Hex({static_cast<std::uint8_t>(guild), 0, 0, 0});
    const std::string spaced = body.substr(0, 2) + " 00 00 00";
    int count = 0;
    std::size_t at = 0;
    while ((at = log.find("recv 0x3a62", at)) != std::string::npos) {
        const std::size_t end = log.find('\n', at);
        if (log.substr(at, end - at).find(spaced) != std::string::npos)
            ++count;
        at = end;
    }
    return count;
}

std::vector<std::string> PressM()
{
    return worldroad::KeyPress(77, 0x32);
}

std::vector<std::string> Then(std::vector<std::string> lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Where the toolkit placed the map window's region and the players' heads, as play found them.
worldroad::ControlRect g_region;
worldroad::ScreenPoints g_marked, g_unmarked;

// Pixels of a square of side 2r + 1 around (x, y) near the colour.
int Near(const worldroad::Picture& picture, std::uint32_t colour, int x, int y, int r)
{
    return worldroad::CountNear(picture, colour, x - r, y - r, x + r + 1, y + r + 1);
}

const bool added = worldroad::AddChapter({
    1800,
    "map",
    "",
    "",
    kSteps,
    [](worldroad::Road& road) {
        ASSERT_TRUE(worldroad::PlaceOwn(road, kEntryX, kEntryZ));
        road.Script({worldroad::Wait("object player:" + std::to_string(kMarkedPlayer)),
                     worldroad::Wait("object player:" + std::to_string(kUnmarkedPlayer)),
                     "+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740)});
        ASSERT_TRUE(road.WaitForLog("recv 0x3a62", 30)) << road.ServerLog();
        road.Script({"wait frames 3 10000"});
        ASSERT_TRUE(worldroad::Where(road, kMarkedPlayer, g_marked));
        ASSERT_TRUE(worldroad::Where(road, kUnmarkedPlayer, g_unmarked));
        worldroad::Picture picture;
        ASSERT_TRUE(road.Capture("guild-mark", picture));
        road.OpenGate("map-marks-seen");
        road.Script({worldroad::Wait("gone player:" + std::to_string(kMarkedPlayer)),
                     worldroad::Wait("gone player:" + std::to_string(kUnmarkedPlayer))});

        road.Script(Then(PressM(), {worldroad::Wait("shown WND_BIG_MAP"), "wait frames 5 10000"}));
        ASSERT_TRUE(worldroad::Rect(road, "WND_BIG_MAP", 0, g_region));
        ASSERT_TRUE(road.Capture("minimap-local", picture));
        road.Script(Then(PressM(), {"wait frames 5 10000"}));
        ASSERT_TRUE(road.Capture("minimap-whole", picture));
        road.Script(Then(PressM(), {worldroad::Wait("hidden WND_BIG_MAP"), "wait frames 3 10000"}));
        ASSERT_TRUE(road.Capture("minimap-closed", picture));
        ASSERT_TRUE(worldroad::Sync(road));
    },
    [](const worldroad::Road& road) {
        const std::string log = road.ChapterLog("map");
        EXPECT_EQ(MarkRequests(log, kUnmarkedGuild), 1) << log;
        EXPECT_EQ(MarkRequests(log, QuorTools::kDemoMarkGuildId), 0);
        // The mark's two hues side by side left of the marked player's name over its head, the
        // left one left; no colour key where it is drawn; no mark beside the other's name.
        worldroad::Picture marked;
        ASSERT_TRUE(worldroad::ReadCapture("guild-mark", marked));
        // The pixels of a colour in the box left of and around a head where the name and its mark stand.
        const auto nearHead = [&marked](const worldroad::ScreenPoints& head, std::uint32_t colour) {
            return [&marked, &head, colour](int x, int y) {
                return x >= head.headX - 90 && x < head.headX + 10 && y >= head.headY - 40 && y < head.headY + 10 &&
                       worldroad::CountNear(marked, colour, x, y, x + 1, y + 1, 30) == 1;
            };
        };
        int rx = 0, ry = 0, lx = 0, ly = 0;
        ASSERT_TRUE(scriptedclient::FindPixels(marked, nearHead(g_marked, QuorTools::kDemoMarkRightColour), rx, ry,
                                               marked.height))
            << "no mark by the name over " << g_marked.headX << " " << g_marked.headY;
        ASSERT_TRUE(scriptedclient::FindPixels(marked, nearHead(g_marked, QuorTools::kDemoMarkLeftColour), lx, ly,
                                               marked.height));
        EXPECT_LT(lx, rx) << "the mark's halves the wrong way round";
        EXPECT_NEAR(ly, ry, 4);
        EXPECT_EQ(worldroad::CountNear(marked, 0xFFFF00FF, rx - 16, ry - 10, rx + 8, ry + 10, 30), 0)
            << "the colour key drawn";
        EXPECT_FALSE(scriptedclient::FindPixels(marked, nearHead(g_unmarked, QuorTools::kDemoMarkRightColour), rx, ry,
                                                marked.height))
            << "a mark without its file";

        const worldroad::ControlRect& region = g_region;
        worldroad::Picture local;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-local", local));
        // The own marker (7 pixels each way) white at the centre, the picture around it, the
        // compass in the region's corner, nothing of the map right of the region.
        // Markers of objects beside the own character may be drawn over part of it.
        EXPECT_GE(Near(local, 0xFFFFFFFF, region.CentreX(), region.CentreY(), 7), 15);
        EXPECT_GE(Near(local, QuorTools::kDemoMapPictureColour, region.right - 12, region.bottom - 12, 4), 60);
        EXPECT_GE(Near(local, QuorTools::kDemoCompassColour, region.left + 32, region.top + 32, 4), 60);
        EXPECT_EQ(Near(local, QuorTools::kDemoMapPictureColour, region.right + 20, region.CentreY(), 4), 0);

        // The whole map: 512 x 0.392 pixels from the region's corner, the green own marker on
        // it, no compass.
        worldroad::Picture whole;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-whole", whole));
        const int side = 200;
        EXPECT_GE(
            worldroad::CountNear(whole, 0xFF00FF00, region.left, region.top, region.left + side, region.top + side),
            40);
        EXPECT_EQ(Near(whole, QuorTools::kDemoCompassColour, region.left + 32, region.top + 32, 4), 0);
        EXPECT_GE(worldroad::CountNear(whole, QuorTools::kDemoMapPictureColour, region.left, region.top,
                                       region.left + side, region.top + side),
                  side * side / 2);

        // Closed, the picture that covered over half the region is gone; the world behind may
        // hold a few pixels of its colour, as the view happens to fall.
        worldroad::Picture closed;
        ASSERT_TRUE(worldroad::ReadCapture("minimap-closed", closed));
        EXPECT_LT(worldroad::CountNear(closed, QuorTools::kDemoMapPictureColour, region.left, region.top,
                                       region.left + side, region.top + side),
                  side * side / 8);
    },
});

} // namespace
