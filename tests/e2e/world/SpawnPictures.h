// What the chapters about other objects share: the ids the view list names and the spawns
// answer, the bodies' colours as a capture shows them, and waits on messages the channel sent.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "WorldRoad.h"
#include "writers/DemoCharacterWriter.h"
#include "writers/SpawnEntryWriter.h"

namespace spawnpictures {

// Players 400000101 to 400000103 (classes 2, 3 and 4), monsters 5001 to 5020, one NPC.
inline constexpr std::uint32_t kFirstPlayer = 400000101;
inline constexpr std::uint32_t kFirstMonster = 5001;
inline constexpr int kMonsters = 20;
inline constexpr std::uint32_t kNpc = 6001;

// A chapter begins once the chapter before has ended, which may be after its first message
// went out: a message the run sends once is looked for in the whole log.
inline bool WaitForLogged(worldroad::Road& road, const std::string& text)
{
    for (int wait = 0; wait < 600; ++wait) {
        if (road.ServerLog().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline bool WaitForSent(worldroad::Road& road, const std::string& opcode)
{
    return WaitForLogged(road, "channel: sent " + opcode);
}

// One message of these bytes, as a step or a rule sends it.
inline std::string Message(const char* opcode, const QuorTools::Bytes& body)
{
    std::string hex;
    char digits[3];
    for (std::uint8_t b : body) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return std::string(R"({"opcode": ")") + opcode + R"(", "body": ")" + hex + R"("})";
}

// A channel step sending one message of these bytes.
inline std::string Send(const char* opcode, const QuorTools::Bytes& body)
{
    return R"(      {"send": [)" + Message(opcode, body) + "]}";
}

// Sixteen monsters of the two demo types (the first of grade 1) on a grid beside the entry cell.
inline QuorTools::Bytes SpawnMonsters()
{
    std::vector<QuorTools::WireMonster> monsters;
    for (int i = 0; i < 16; ++i) {
        QuorTools::WireMonster m;
        m.id = kFirstMonster + 4 + static_cast<std::uint32_t>(i);
        m.type = static_cast<std::uint8_t>(QuorTools::kDemoMonsterType + i % 2);
        m.x = static_cast<std::uint16_t>(970 + i % 4 * 4);
        m.z = static_cast<std::uint16_t>(1008 + i / 4 * 4);
        m.grade = i == 0 ? 1 : 0;
        m.name = "Boar";
        monsters.push_back(m);
    }
    return QuorTools::MonsterListBody(monsters);
}

using Test = std::function<bool(std::uint32_t)>;

inline int Red(std::uint32_t p)
{
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(std::uint32_t p)
{
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(std::uint32_t p)
{
    return static_cast<int>(p & 0xFF);
}

// The bodies by their hues, lit and fogged: each leading channel well lit, the others in the
// proportions of its colour.
inline bool BlueBody(std::uint32_t p)
{
    return Blue(p) > 120 && Red(p) * 100 < Blue(p) * 35 && Green(p) * 100 < Blue(p) * 55;
}
inline bool MonsterBody(std::uint32_t p)
{
    return Red(p) > 140 && Green(p) * 100 > Red(p) * 45 && Green(p) * 100 < Red(p) * 70 &&
           Blue(p) * 100 > Red(p) * 70 && Blue(p) * 100 < Red(p) * 97;
}
// A hovered monster's name: 0xFFC8C8 letters.
inline bool HoverName(std::uint32_t p)
{
    return Red(p) > 235 && Green(p) > 170 && Green(p) < 225 && Blue(p) > 170 && Blue(p) < 225;
}

// A strength word's red letters, also where an appear effect's glow lightens them.
inline bool StrengthRed(std::uint32_t p)
{
    return Red(p) > 180 && Green(p) * 100 < Red(p) * 30 && Blue(p) * 100 < Red(p) * 30;
}

// The ordinary portal's cyan box: both green and blue lead red by 80.
inline bool Cyan(std::uint32_t p)
{
    return Green(p) > Red(p) + 80 && Blue(p) > Red(p) + 80 && std::abs(Green(p) - Blue(p)) < 60;
}

// The cyan pixels' centre off the windows; false when there are too few.
inline bool CyanCentre(const worldroad::Picture& picture, int& x, int& y)
{
    const auto cyan = [&](int px, int py) { return !worldroad::OverWindow(px, py) && Cyan(picture.At(px, py)); };
    return scriptedclient::FindPixels(picture, cyan, x, y, picture.height);
}

// The own (class 1) body: its red in solid patches, so that thin red letters do not count.
inline bool OwnBodyCentre(const worldroad::Picture& picture, int& x, int& y)
{
    const auto red = [&](int px, int py) {
        const std::uint32_t p = picture.At(px, py);
        return Red(p) > 90 && Green(p) * 100 < Red(p) * 40 && Blue(p) * 100 < Red(p) * 40;
    };
    return scriptedclient::FindPixels(
        picture,
        [&](int px, int py) {
            return px + 4 < picture.width && !worldroad::OverWindow(px, py) && red(px, py) && red(px + 4, py) &&
                   red(px, py + 4) && red(px + 4, py + 4);
        },
        x, y, 596);
}

// Pixels passing `test` off the windows.
inline int Count(const worldroad::Picture& picture, const Test& test)
{
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            count += !worldroad::OverWindow(x, y) && test(picture.At(x, y)) ? 1 : 0;
    return count;
}

// Pixels passing `test` within (half-width w, half-height h) of (cx, cy).
inline int CountNear(const worldroad::Picture& picture, const Test& test, int cx, int cy, int w, int h)
{
    int count = 0;
    for (int y = cy - h; y < cy + h; ++y)
        for (int x = cx - w; x < cx + w; ++x)
            if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                count += test(picture.At(x, y)) ? 1 : 0;
    return count;
}

// Pixels that differ between two captures by more than a faint shade, off the windows.
inline int Changed(const worldroad::Picture& a, const worldroad::Picture& b, int cx, int cy, int w, int h)
{
    int count = 0;
    for (int y = std::max(0, cy - h); y < cy + h && y < a.height; ++y)
        for (int x = std::max(0, cx - w); x < cx + w && x < a.width; ++x) {
            if (worldroad::OverWindow(x, y))
                continue;
            count += worldroad::ColourDistance(a.At(x, y), b.At(x, y)) > 90 ? 1 : 0;
        }
    return count;
}

// The centre of all pixels passing `test` above the windows; false with too few.
inline bool Centre(const worldroad::Picture& picture, const Test& test, int& x, int& y)
{
    return scriptedclient::FindPixels(
        picture, [&](int px, int py) { return !worldroad::OverWindow(px, py) && test(picture.At(px, py)); }, x, y, 600);
}

// Pixels passing `test` off the windows, within 300 pixels across and 200 up and down of the own
// body, where the objects near the own character stand and no far water or wall reaches.
inline int CountNearOwn(const worldroad::Picture& picture, const Test& test)
{
    int x = 0, y = 0;
    if (!OwnBodyCentre(picture, x, y))
        return 0;
    int count = 0;
    for (int py = std::max(0, y - 200); py < y + 200 && py < picture.height; ++py)
        for (int px = std::max(0, x - 300); px < x + 300 && px < picture.width; ++px)
            count += !worldroad::OverWindow(px, py) && test(picture.At(px, py)) ? 1 : 0;
    return count;
}

// The centre of the pixels CountNearOwn counts; false with too few.
inline bool CentreNearOwn(const worldroad::Picture& picture, const Test& test, int& cx, int& cy)
{
    int x = 0, y = 0;
    if (!OwnBodyCentre(picture, x, y))
        return false;
    return scriptedclient::FindPixels(
        picture,
        [&](int px, int py) {
            return std::abs(px - x) < 300 && std::abs(py - y) < 200 && !worldroad::OverWindow(px, py) &&
                   test(picture.At(px, py));
        },
        cx, cy, picture.height);
}

} // namespace spawnpictures
