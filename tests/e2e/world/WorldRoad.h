// The world road: one client run into the world that every in-game feature's end-to-end steps
// share, since a client run under the sanitizers costs a minute. Each feature adds a chapter (a
// file of its own in this folder); the road plays the chapters in their order after the map
// entry, each to its end, then logs out. See README.md here.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScriptedClientRun.h"

namespace worldroad {

using scriptedclient::Picture;

// What a chapter drives and reads while the client runs, and what its checks read afterwards.
class Road {
public:
    virtual ~Road() = default;

    // Appends lines to the client's input script (the form of client/shell/ScriptHooks.cpp).
    virtual void Script(const std::vector<std::string>& lines) = 0;
    // The scripted servers' log so far.
    virtual std::string ServerLog() const = 0;
    // The client's standard error so far.
    virtual std::string ClientErrors() const = 0;
    // Waits until the server log holds `text` among the lines logged since this chapter began;
    // false on time-out or when the client ended.
    virtual bool WaitForLog(const std::string& text, int seconds) = 0;
    // Takes a capture `delayMs` after the script lines already given and reads it; false when it
    // did not come within 30 seconds.
    virtual bool Capture(const std::string& name, Picture& out, int delayMs = 0) = 0;

    static std::filesystem::path CapturePath(const std::string& name)
    {
        return scriptedclient::kArtefacts / (name + ".png");
    }
    // The server log between the end of the chapter before `chapter` and the end of `chapter`.
    std::string ChapterLog(const std::string& chapter) const;
};

struct Chapter {
    // The place on the road: lower first. The portal walk, which leaves map 1, comes last.
    int order = 0;
    // Names the chapter in failures and its end mark in the server log; one word.
    std::string name;
    // The channel listener's extra requests allowed at any point and its answers by rule: JSON
    // objects as scripted_server.py takes them, joined with commas.
    std::string tolerate;
    std::string respond;
    // The channel's steps for this chapter, joined with commas; played after the chapter before.
    std::string steps;
    // Drives the client: script lines, waits on the log, captures taken on the way. The road goes
    // on once the channel has played `steps`.
    std::function<void(Road&)> play;
    // Runs after the client has ended: assertions on the log and the captures.
    std::function<void(const Road&)> check;
};

// Every chapter linked into the program, in no order.
inline std::vector<Chapter>& Chapters()
{
    static std::vector<Chapter> chapters;
    return chapters;
}

// `const bool added = worldroad::AddChapter({...});` at a chapter file's namespace scope.
inline bool AddChapter(Chapter chapter)
{
    Chapters().push_back(std::move(chapter));
    return true;
}

inline std::string Road::ChapterLog(const std::string& chapter) const
{
    const std::string log = ServerLog();
    const std::string mark = "channel: mark ";
    const std::size_t end = log.find(mark + chapter + "\n");
    if (end == std::string::npos)
        return {};
    const std::size_t previous = end == 0 ? std::string::npos : log.rfind(mark, end - 1);
    const std::size_t begin = previous == std::string::npos ? 0 : previous;
    return log.substr(begin, end - begin);
}

// Whether a screen point lies on one of the windows over the world after the entry (the minimap,
// the game time bar, the chat lines, the chat input, the main bar), where a click would not
// reach the ground.
inline bool OverWindow(int x, int y)
{
    struct Rect {
        int left, top, right, bottom;
    };
    constexpr Rect kWindows[] = {
        {0, 0, 325, 245}, {735, 0, 1024, 28}, {565, 550, 995, 590}, {565, 670, 995, 720}, {168, 712, 858, 768}};
    for (const Rect& r : kWindows)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// A point on the way from (x0, y0) to (x1, y1), at the first of `fractions` whose point lies
// on open ground; false when each lies on a window.
inline bool AimBetween(int x0, int y0, int x1, int y1, const std::vector<double>& fractions, int& x, int& y)
{
    for (double f : fractions) {
        x = x0 + static_cast<int>((x1 - x0) * f);
        y = y0 + static_cast<int>((y1 - y0) * f);
        if (x >= 0 && x < 1024 && y >= 0 && y < 768 && !OverWindow(x, y))
            return true;
    }
    return false;
}

// The body of the first request `opcode` (e.g. "0x430b", as the log writes it) that the channel
// logged at or after `from`, tolerated or expected; `from` moves past it. False when there is none.
inline bool NextRequest(const std::string& log, const std::string& opcode, std::vector<std::uint8_t>& body,
                        std::size_t& from)
{
    const std::size_t at = log.find("channel: recv " + opcode, from);
    if (at == std::string::npos)
        return false;
    const std::size_t lineEnd = log.find('\n', at);
    const std::string line = log.substr(at, lineEnd == std::string::npos ? std::string::npos : lineEnd - at);
    from = at + 1;
    // An expected request's bytes stand in brackets after its fields; a tolerated one's follow
    // the colon.
    std::size_t begin = line.find('[');
    std::size_t end = line.find(']');
    if (begin == std::string::npos || end == std::string::npos) {
        begin = line.find("body bytes: ");
        if (begin == std::string::npos)
            return false;
        begin += 11;
        end = line.size();
    }
    body.clear();
    if (line.compare(begin + 1, 7, "(empty)") == 0)
        return true;
    for (std::size_t i = begin + 1; i + 1 < end; i += 3)
        body.push_back(static_cast<std::uint8_t>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
    return true;
}

inline unsigned LittleEndian(const std::vector<std::uint8_t>& body, std::size_t at, int bytes)
{
    unsigned value = 0;
    for (int i = 0; i < bytes && at + i < body.size(); ++i)
        value |= static_cast<unsigned>(body[at + i]) << (8 * i);
    return value;
}

} // namespace worldroad
