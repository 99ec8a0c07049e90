// The world road: one client run into the world that every in-game feature's end-to-end steps
// share, since a client run under the sanitizers costs a minute. Each feature adds a chapter (a
// file of its own in this folder); the road plays the chapters in their order after the map
// entry, each to its end, then logs out. See README.md here.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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
    // Waits until the server log holds `text` among the lines logged since this chapter began,
    // or since the last `WaitFromHere`; false on time-out, and at once once the road has stopped.
    virtual bool WaitForLog(const std::string& text, int seconds) = 0;
    // Later waits look only at what is logged from now on.
    virtual void WaitFromHere() = 0;
    // Takes a capture `delayMs` after the script lines already given and reads it; false when the
    // road has stopped before it came.
    virtual bool Capture(const std::string& name, Picture& out, int delayMs = 0) = 0;
    // The settings store the client reads at its start and writes its options back to.
    virtual std::filesystem::path SettingsPath() const = 0;
    // Opens a gate of the chapter's own steps, `{"gate": "{gates}/name"}`: the channel goes on
    // past it only once the chapter has seen what comes before.
    virtual void OpenGate(const std::string& name) = 0;

    // Whether the client has ended.
    virtual bool ClientEnded() const = 0;
    // The road stops when its client has ended or has left a query unanswered for the whole of
    // kAnswerSeconds: every later wait, query and capture returns at once, and the chapters left
    // fail without waiting.
    bool Stopped() const { return unanswered_ || ClientEnded(); }
    void StopUnanswered() { unanswered_ = true; }

    static std::filesystem::path CapturePath(const std::string& name)
    {
        return scriptedclient::kArtefacts / (name + ".png");
    }
    // The server log from the opening of `chapter`'s gate to the next chapter's (or the end): its
    // steps and what the client sent while it played.
    std::string ChapterLog(const std::string& chapter) const;

    // How long the road waits for the client to run the lines given before a query or a capture.
    // The client's own waits bound what it must show and end it when they run out; this bound is
    // only for a client that hangs, so it is about the machine: a loaded one runs the lines slowly.
    static constexpr int kAnswerSeconds = 240;

private:
    bool unanswered_ = false;
};

struct Chapter {
    // The place on the road: lower first. The portal walk leaves map 1, the way back to character
    // select enters it again, and the disconnection notice, which closes the client, comes last.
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
    // "NAME=value" entries the client is started with when the chapter is on the road (test
    // devices that must exist from the start).
    std::vector<std::string> environment = {};
};

// The road as the chapters see it: the fixture's script, the running client and servers.
class RoadRun : public Road {
public:
    using Append = std::function<void(const std::vector<std::string>&)>;
    RoadRun(Append append, std::string stderrPath, std::filesystem::path settingsPath, std::filesystem::path gates,
            ChildProcess& client, scripted::Server& server)
        : append_(std::move(append)),
          stderrPath_(std::move(stderrPath)),
          settingsPath_(std::move(settingsPath)),
          gates_(std::move(gates)),
          client_(client),
          server_(server)
    {}

    // The chapter's lines begin after the end mark of the chapter before, which the channel may
    // already have passed.
    void BeginChapter(const std::string& previous)
    {
        const std::size_t mark = server_.Log().find("channel: mark " + previous + "\n");
        chapterStart_ = mark == std::string::npos ? server_.Log().size() : mark;
    }
    void Script(const std::vector<std::string>& lines) override { append_(lines); }
    void WaitFromHere() override { chapterStart_ = server_.Log().size(); }
    std::string ServerLog() const override { return server_.Log(); }
    std::string ClientErrors() const override { return ReadWholeFile(stderrPath_); }
    std::filesystem::path SettingsPath() const override { return settingsPath_; }
    void OpenGate(const std::string& name) override { std::ofstream(gates_ / name).put('\n'); }
    bool ClientEnded() const override { return !client_.Running(); }
    bool WaitForLog(const std::string& text, int seconds) override;
    bool Capture(const std::string& name, Picture& out, int delayMs) override
    {
        const std::filesystem::path path = CapturePath(name);
        std::filesystem::remove(path);
        if (Stopped())
            return false;
        append_({"+" + std::to_string(delayMs) + " capture " + name});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAnswerSeconds) +
                              std::chrono::milliseconds(delayMs);
        while (!ClientEnded()) {
            // A capture half written does not decode yet; it is read again.
            if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0 &&
                scriptedclient::ReadPicture(path.string(), out))
                return true;
            if (std::chrono::steady_clock::now() > deadline) {
                StopUnanswered();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return scriptedclient::ReadPicture(path.string(), out);
    }

private:
    Append append_;
    std::string stderrPath_;
    std::filesystem::path settingsPath_;
    std::filesystem::path gates_;
    ChildProcess& client_;
    scripted::Server& server_;
    std::size_t chapterStart_ = 0;
};

// Game Start with slot 0's character 7001 and the way into map 1 at cell (1000, 1000): the entry's
// thirteen requests, the character information (life 150 of 300, mana 0 of 0), map 1 with a
// wide portal region to map 3 eight cells short and an arena portal aside, the map entry.
inline const std::string kMapOneEntry =
    R"(      {"expect": {"opcode": "0x4301", "fields": [["u32", 7001], ["u32", 168496141]]}},
      {"send": [{"opcode": "0x4302", "fields": [["u8", 0], ["u32", 1]]}]},
      {"expect": {"opcode": "0x4437", "fields": [["u32", 1]]}},
      {"expect": {"opcode": "0x4413", "fields": [["u32", 7001], ["u32", null]]}},
      {"expect": {"opcode": "0x4419", "fields": [["u8", 0]]}},
      {"expect": {"opcode": "0x4419", "fields": [["u8", 1]]}},
      {"expect": {"opcode": "0x4417", "fields": [["u8", 0]]}},
      {"expect": {"opcode": "0x4417", "fields": [["u8", 1]]}},
      {"expect": {"opcode": "0x4417", "fields": [["u8", 2]]}},
      {"expect": {"opcode": "0x4417", "fields": [["u8", 20]]}},
      {"expect": {"opcode": "0x442D", "fields": []}},
      {"expect": {"opcode": "0x3A55", "fields": []}},
      {"expect": {"opcode": "0x3A34", "fields": []}},
      {"expect": {"opcode": "0x3203", "fields": []}},
      {"expect": {"opcode": "0x3903", "fields": []}},
      {"send": [{"opcode": "0x4414", "fields": [["u16", 1], ["u16", 10], ["u16", 10], ["u16", 10], ["u16", 10],
        ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u16", 0], ["u16", 0], ["u16", 300], ["u16", 150],
        ["u64", 0], ["u64", 0], ["u64", 0], ["u64", 0], ["u64", 0], ["u32", 0], ["u16", 0], ["u32", 0], ["u16", 0],
        ["u16", 5], ["u32", 5], ["u16", 5], ["u32", 5], ["u16", 5], ["u32", 5], ["u16", 2], ["u8", 11], ["u8", 0],
        ["u8", 0], ["u8", 0], ["u32", 0], ["u32", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u16", 0],
        ["u32", 0], ["u32", 0], ["u32", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0]]}]},
      {"send": [{"opcode": "0x4438", "fields": [["u8", 0], ["u32", 1], ["str", "Map"], ["u16", 2048], ["u16", 2048],
        ["u8", 1], ["u8", 2],
        ["u32", 1], ["u16", 985], ["u16", 1008], ["u16", 30], ["u16", 22], ["u8", 0],
        ["u32", 2], ["u16", 1020], ["u16", 985], ["u16", 4], ["u16", 4], ["u8", 6]]}]},
      {"expect": {"opcode": "0x4305", "fields": [["u32", 7001], ["u32", 1]]}},
      {"send": [{"opcode": "0x4306", "fields": [["u8", 0], ["u32", 1], ["u32", 7001], ["u8", 0], ["u16", 1000],
        ["u16", 1000], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0],
        ["u8", 0]]}]},
      {"expect": {"opcode": "0x4435", "fields": [["u32", 7001], ["u32", 1]]}},
      {"expect": {"opcode": "0x3B1F", "fields": [["u32", 7001]]}},
      {"send": [{"opcode": "0x4436", "fields": []}]})";

// The demo's bag as the server sends it: the sword (grade 200, a combining option, worn at 10 %)
// in equipment slot 0 (uid 9001); on bag page 0 the hat (cell 0, uid 9002), the armour (2, 9003),
// the ring (5, 9004) and twenty potions (12, 9005); on page 1 the gem (0, 9006), the portal charm
// (1, 9007), the lottery ticket (2, 9008) and the book (3, 9009).
inline constexpr const char* kDemoBagLists =
    R"({"opcode": "0x4418", "fields": [["u8", 0], ["u8", 1], ["u8", 0], ["u32", 9001], ["u16", 8001],
          ["u8", 1], ["u8", 0], ["u16", 8001], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 10], ["u16", 100],
          ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u8", 200], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 1],
          ["u8", 10], ["u8", 21], ["u8", 50]]},
        {"opcode": "0x4418", "fields": [["u8", 1], ["u8", 4], ["u8", 0], ["u32", 9002], ["u16", 8002],
          ["u8", 4], ["u8", 0], ["u16", 8002], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100],
          ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 2], ["u32", 9003], ["u16", 8003], ["u8", 2], ["u8", 0],
          ["u16", 8003], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0],
          ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100], ["u16", 10], ["u16", 5],
          ["u16", 5], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0],
          ["u8", 0], ["u8", 0], ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 0], ["u8", 5], ["u32", 9004], ["u16", 8004], ["u8", 7], ["u8", 0], ["u16", 8004], ["str", ""],
          ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u16", 1], ["u16", 0], ["u16", 0], ["u16", 0],
          ["u16", 0], ["u8", 0], ["u16", 100], ["u16", 100], ["u16", 10], ["u16", 5], ["u16", 5], ["u16", 0],
          ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u8", 0],
          ["u8", 1], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 12], ["u32", 9005], ["u16", 8005],
          ["u8", 23], ["u8", 0], ["u16", 8005], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 20],
          ["u16", 100], ["u16", 0]]},
        {"opcode": "0x4418", "fields": [["u8", 2], ["u8", 4], ["u8", 0], ["u32", 9006], ["u16", 8006],
          ["u8", 25], ["u8", 0], ["u16", 8006], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u8", 2], ["u16", 25], ["u16", 25], ["u8", 1], ["u32", 9007], ["u16", 8007], ["u8", 22], ["u8", 0],
          ["u16", 8007], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u32", 0], ["u8", 0],
          ["u16", 0], ["u16", 0], ["u8", 2], ["u32", 9008], ["u16", 8008], ["u8", 27], ["u8", 0],
          ["u16", 8008], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1], ["u8", 0], ["u32", 12],
          ["u8", 3], ["u8", 7], ["u8", 19], ["u8", 24], ["u32", 0], ["u8", 3], ["u32", 9009], ["u16", 8009],
          ["u8", 21], ["u8", 0], ["u16", 8009], ["str", ""], ["u32", 1000], ["u16", 0], ["u8", 0], ["u16", 1],
          ["u16", 1], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0]]})";

// A chapter's first step: the equipment and both bag pages emptied slot by slot, then the demo's
// bag (kDemoBagLists) and `money` jeon; whatever the chapters before left there is gone.
inline std::string BagSetUpSteps(unsigned money = 0)
{
    std::string messages;
    const auto empty = [&](int location, int slots) {
        for (int slot = 0; slot < slots; ++slot)
            messages += R"({"opcode": "0x4208", "fields": [["u8", )" + std::to_string(location) + R"(], ["u8", )" +
                        std::to_string(slot) + R"(], ["u8", 0]]},
        )";
    };
    empty(0, 9);
    empty(1, 36);
    empty(2, 36);
    return R"(      {"send": [
        )" +
           messages + R"({"opcode": "0x3B13", "fields": [["u64", )" + std::to_string(money) + R"(], ["u8", 0]]},
        )" +
           kDemoBagLists + "]}";
}

// The lines that wait until the bag set up by BagSetUpSteps has arrived: the last item of each
// list in its slot (container 0 and 1 the bag's pages, 2 the equipment) and the money.
inline std::vector<std::string> BagSetUpWaits(unsigned money = 0)
{
    return {"wait item 2 0 9001 20000", "wait item 0 12 9005 20000", "wait item 1 3 9009 20000",
            "wait money " + std::to_string(money) + " 20000"};
}

// The requests an own pet's life sends at any time (its moves, stops, attacks and state): a
// chapter that brings an own pet into the world, or works with it, tolerates them.
inline constexpr const char* kOwnPetRequests = R"({"opcode": "0x3501", "any_body": true},
    {"opcode": "0x3507", "any_body": true},
    {"opcode": "0x3509", "any_body": true},
    {"opcode": "0x350B", "any_body": true},
    {"opcode": "0x350F", "any_body": true},
    {"opcode": "0x3559", "any_body": true},
    {"opcode": "0x4003", "any_body": true})";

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
    const std::size_t begin = log.find("channel: gate " + chapter + " opened\n");
    if (begin == std::string::npos)
        return {};
    // A chapter's own gates are logged by their paths, the chapters' by their names.
    std::size_t end = log.find("channel: gate ", begin + 1);
    while (end != std::string::npos && log.compare(end + 14, 1, "/") == 0)
        end = log.find("channel: gate ", end + 1);
    return log.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// A "wait" line: later lines wait until the client's condition holds (client/shell/ScriptHooks.cpp
// lists them: "item 0 12 9005", "shown WND_INVENTORY", "at 9001 1004 1000", ...). On time-out the
// client writes what it saw and ends, and the road names the chapter and that line.
inline std::string Wait(const std::string& condition, int timeoutMs = 20000)
{
    return "wait " + condition + " " + std::to_string(timeoutMs);
}

// Asks the client a query line ("where 9001", "rect WND_INVENTORY 3") after the lines already
// given and waits for its answer while the client runs those lines; empty when none came (the
// road has stopped).
inline std::string Ask(Road& road, const std::string& query)
{
    if (road.Stopped())
        return {};
    const std::size_t before = scriptedclient::QueryAnswers(road.ClientErrors(), query).size();
    road.Script({"+0 " + query});
    const auto answer = [&]() -> std::optional<std::string> {
        const std::vector<std::string> answers = scriptedclient::QueryAnswers(road.ClientErrors(), query);
        return answers.size() > before ? std::optional(answers.back()) : std::nullopt;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Road::kAnswerSeconds);
    while (!road.ClientEnded()) {
        if (const std::optional<std::string> given = answer())
            return *given;
        if (std::chrono::steady_clock::now() > deadline) {
            road.StopUnanswered();
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // It may have answered just before it ended.
    return answer().value_or(std::string());
}

// Waits until the client has run every script line given so far (a query answered after them);
// false when the road stopped first. A chapter's play ends with it where its last lines must have
// run before the next chapter's messages come.
inline bool Sync(Road& road)
{
    return !Ask(road, "where 0").empty();
}

// What the client sends runs behind the lines given before, which a loaded machine runs slowly:
// `seconds` counts again once the client has run them.
inline bool RoadRun::WaitForLog(const std::string& text, int seconds)
{
    const auto found = [&] { return server_.Log().find(text, chapterStart_) != std::string::npos; };
    const auto poll = [&] {
        for (int wait = 0; wait < seconds * 10; ++wait) {
            if (found())
                return true;
            if (Stopped())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return found();
    };
    return poll() || (Sync(*this) && poll());
}

// Where an object stands on the screen: its feet and its head (as its label and gauges place it).
struct ScreenPoints {
    int feetX = 0, feetY = 0, headX = 0, headY = 0;
    // The middle of the body, between the feet and the head.
    int BodyX() const { return (feetX + headX) / 2; }
    int BodyY() const { return (feetY + headY) / 2; }
};
// False when the object is not registered, stands behind the camera, or no answer came.
inline bool Where(Road& road, unsigned id, ScreenPoints& out)
{
    const std::string answer = Ask(road, "where " + std::to_string(id));
    return std::sscanf(answer.c_str(), "%d %d %d %d", &out.feetX, &out.feetY, &out.headX, &out.headY) == 4;
}

// A control's rectangle as the toolkit holds it (window by id or name, "WND_INVENTORY").
struct ControlRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};
// False when there is no such window or control, or no answer came.
inline bool Rect(Road& road, const std::string& window, int control, ControlRect& out)
{
    const std::string answer = Ask(road, "rect " + window + " " + std::to_string(control));
    return std::sscanf(answer.c_str(), "%d %d %d %d", &out.left, &out.top, &out.right, &out.bottom) == 4;
}
// A click on the centre of a control the toolkit places; no lines (and a failure) when it has none.
inline std::vector<std::string> ClickRect(Road& road, const std::string& window, int control)
{
    ControlRect rect;
    if (!Rect(road, window, control, rect)) {
        ADD_FAILURE() << "no control " << window << " " << control;
        return {};
    }
    return scriptedclient::Click(rect.CentreX(), rect.CentreY());
}

// Clicks an object (a keeper) where the client says it stands and, once its ring menu `menu` is
// up (an object out of reach is walked to first, which a loaded machine may take seconds to
// end), the menu's entry where the toolkit placed it; the menu is captured as `<name>-menu`.
inline void ChooseFromRingMenu(Road& road, const std::string& name, unsigned id, const std::string& menu, int entry)
{
    ScreenPoints at;
    ASSERT_TRUE(Where(road, id, at)) << "no " << name << " in view";
    road.Script(scriptedclient::Click(at.BodyX(), at.BodyY()));
    road.Script({"+100 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 740), Wait("shown " + menu, 30000),
                 "wait frames 3 10000", "+0 capture " + name + "-menu"});
    road.Script(ClickRect(road, menu, entry));
}

// Whether a screen point lies on one of the windows over the world after the entry (the minimap,
// the game time bar, the chat window with its lines and input, the main bar), where a click would
// not reach the ground or the window's backdrop would darken what is seen through it.
inline bool OverWindow(int x, int y)
{
    struct Rect {
        int left, top, right, bottom;
    };
    constexpr Rect kWindows[] = {{0, 0, 325, 245}, {735, 0, 1024, 28}, {565, 550, 995, 720}, {168, 712, 1013, 768}};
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

// The 16-pixel square above `bottom` that holds most pixels passing `counts(x, y)`: where a
// solid shape of that hue stands, not stray pixels of it elsewhere (anti-aliased labels, other
// objects' shading). `Full()` tells whether it is at least a quarter full.
struct DenseSquare {
    static constexpr int kSize = 16;
    int left = 0;
    int top = 0;
    int count = 0;
    bool Full() const { return count >= kSize * kSize / 4; }
};
template<typename Counts> DenseSquare DensestSquare(const Picture& picture, Counts counts, int bottom)
{
    DenseSquare best;
    for (int sy = 0; sy + DenseSquare::kSize <= std::min(bottom, picture.height); sy += DenseSquare::kSize)
        for (int sx = 0; sx + DenseSquare::kSize <= picture.width; sx += DenseSquare::kSize) {
            int n = 0;
            for (int py = sy; py < sy + DenseSquare::kSize; ++py)
                for (int px = sx; px < sx + DenseSquare::kSize; ++px)
                    n += counts(px, py) ? 1 : 0;
            if (n > best.count)
                best = {sx, sy, n};
        }
    return best;
}

// The box of the solid patch grown from the densest square of pixels passing `counts(x, y)`
// above `bottom`: a flat button or a lit box, not the stray pixels of its hue that a box
// around all of them would take in. False when no square is a quarter full.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};
template<typename Counts> bool SolidPatch(const Picture& picture, Counts counts, int bottom, PixelBox& box)
{
    bottom = std::min(bottom, picture.height);
    const DenseSquare square = DensestSquare(picture, counts, bottom);
    if (!square.Full())
        return false;
    int seedX = -1, seedY = -1;
    for (int py = square.top; py < square.top + DenseSquare::kSize && seedX < 0; ++py)
        for (int px = square.left; px < square.left + DenseSquare::kSize && seedX < 0; ++px)
            if (counts(px, py)) {
                seedX = px;
                seedY = py;
            }
    // The patch grows through its passing neighbours, left, right, up and down.
    std::vector<bool> seen(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(bottom));
    const auto at = [&](int px, int py) { return static_cast<std::size_t>(py) * picture.width + px; };
    std::vector<std::pair<int, int>> open{{seedX, seedY}};
    seen[at(seedX, seedY)] = true;
    box = {seedX, seedY, seedX, seedY};
    while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        box.left = std::min(box.left, px);
        box.right = std::max(box.right, px);
        box.top = std::min(box.top, py);
        box.bottom = std::max(box.bottom, py);
        constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& step : kSteps) {
            const int nx = px + step[0], ny = py + step[1];
            if (nx < 0 || ny < 0 || nx >= picture.width || ny >= bottom || seen[at(nx, ny)] || !counts(nx, ny))
                continue;
            seen[at(nx, ny)] = true;
            open.emplace_back(nx, ny);
        }
    }
    return true;
}

// Finds something in view with `find(picture, x, y)` on a capture named `name`; when it is not in
// view, turns the view with the mouse resting at the screen's left edge and looks again, up to
// sixteen turns.
template<typename Find> bool FindInView(Road& road, const std::string& name, Find find, int& x, int& y)
{
    for (int turn = 0; turn <= 16; ++turn) {
        Picture view;
        if (!road.Capture(name, view))
            return false;
        if (find(view, x, y))
            return true;
        road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(4, 420),
                     "+300 WM_MOUSEMOVE 0 " + scriptedclient::Point(512, 300)});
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

// The sum of the red, green and blue differences of two pixels.
inline int ColourDistance(std::uint32_t p, std::uint32_t q)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
    return d;
}

// The pixels of [left, right) x [top, bottom) that differ between two captures by more than
// `distance` (summed over the three channels).
inline int ChangedPixels(const Picture& a, const Picture& b, int left, int top, int right, int bottom, int distance)
{
    int count = 0;
    for (int y = std::max(0, top); y < std::min(bottom, a.height); ++y)
        for (int x = std::max(0, left); x < std::min(right, a.width); ++x)
            count += ColourDistance(a.At(x, y), b.At(x, y)) > distance ? 1 : 0;
    return count;
}

// Captures until `shows` holds for the picture, a few tries a moment apart (what pulses or
// arrives late shows in one of them); the last capture stays under the name.
template<typename Shows> bool CaptureUntil(Road& road, const std::string& name, Picture& picture, Shows shows)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (!road.Capture(name, picture, 300))
            return false;
        if (shows(picture))
            return true;
    }
    return false;
}

// Each channel of the two colours within 24 of the other's.
inline bool NearColour(std::uint32_t p, std::uint32_t q)
{
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
        if (d < -24 || d > 24)
            return false;
    }
    return true;
}

inline unsigned LittleEndian(const std::vector<std::uint8_t>& body, std::size_t at, int bytes)
{
    unsigned value = 0;
    for (int i = 0; i < bytes && at + i < body.size(); ++i)
        value |= static_cast<unsigned>(body[at + i]) << (8 * i);
    return value;
}

// The pixels of a rectangle of the capture whose red, green and blue each lie within
// `tolerance` of `colour`'s.
inline int CountNear(const Picture& picture, std::uint32_t colour, int left, int top, int right, int bottom,
                     int tolerance = 24)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = picture.At(x, y);
            bool near = true;
            for (int shift : {16, 8, 0}) {
                const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
                near = near && d > -tolerance && d < tolerance;
            }
            count += near ? 1 : 0;
        }
    return count;
}

// `source` blended by its alpha over the opaque colour `under`.
inline std::uint32_t Blend(std::uint32_t source, std::uint32_t under)
{
    const unsigned alpha = source >> 24;
    std::uint32_t out = 0xFF000000;
    for (int shift : {16, 8, 0}) {
        const unsigned s = (source >> shift) & 0xFF;
        const unsigned u = (under >> shift) & 0xFF;
        out |= ((s * alpha + u * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// A channel step sending one message of that opcode ("0x4410") with a body of those bytes.
inline std::string SendBody(const std::string& opcode, const std::vector<std::uint8_t>& body)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : body) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return R"({"send": [{"opcode": ")" + opcode + R"(", "body": ")" + hex + R"("}]})";
}

// A key pressed and let go as the window layer gives it: the virtual key, the set-1 scan code
// in bits 16 to 23 and a repeat count of one.
inline std::vector<std::string> KeyPress(int virtualKey, int scanCode)
{
    const std::string lParam = std::to_string((scanCode << 16) | 1);
    const std::string up = std::to_string((scanCode << 16) | 1 | (3 << 30));
    return {"+200 WM_KEYDOWN " + std::to_string(virtualKey) + " " + lParam,
            "+50 WM_KEYUP " + std::to_string(virtualKey) + " " + up};
}

// A capture the road took, read back after the run.
inline bool ReadCapture(const std::string& name, Picture& picture)
{
    return scriptedclient::ReadPicture(Road::CapturePath(name).string(), picture);
}

// Map 1's information as the entry sends it (kMapOneEntry's 0x4438): its portals to map 3.
inline std::string MapOneInfo()
{
    const std::size_t begin = kMapOneEntry.find(R"({"opcode": "0x4438")");
    const std::size_t end = kMapOneEntry.find("]]}]}", begin);
    return begin == std::string::npos || end == std::string::npos ? std::string()
                                                                  : kMapOneEntry.substr(begin, end + 3 - begin);
}

// A chapter's steps that put the own character (7001) on cell (x, z) of map 1, from whatever map
// and cell the chapters before left it on: the portal answer unasked, map 1's information, its
// entry and the map loaded, as a map change has them. The objects in view leave with the old map.
inline std::string OwnCellFromAnyMapSteps(int x, int z)
{
    const std::string cell = R"(["u16", )" + std::to_string(x) + R"(], ["u16", )" + std::to_string(z) + "]";
    return R"(      {"send": [{"opcode": "0x4308", "fields": [["u8", 0], ["u32", 1], )" + cell + R"(, ["u8", 0]]}]},
      {"expect": {"opcode": "0x4437", "fields": [["u32", 1]]}},
      {"send": [)" +
           MapOneInfo() +
           R"(]},
      {"expect": {"opcode": "0x4305", "fields": [["u32", 7001], ["u32", 1]]}},
      {"send": [{"opcode": "0x4306", "fields": [["u8", 0], ["u32", 1], ["u32", 7001], ["u8", 0], )" +
           cell +
           R"(, ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4435", "fields": [["u32", 7001], ["u32", 1]]}},
      {"send": [{"opcode": "0x4436", "fields": []}]})";
}

// Steps that place the own character at a cell of map 1 as a warp lands there: the map entry
// again (the objects in view go, the camera takes the entry's pitch and distance, its turn
// stays), its confirmation, and the loaded answer, which empties the system messages.
inline std::string OwnCellSteps(int x, int y)
{
    return R"(      {"send": [{"opcode": "0x4306", "fields": [["u8", 0], ["u32", 1], ["u32", 7001], ["u8", 0], ["u16", )" +
           std::to_string(x) + R"(], ["u16", )" + std::to_string(y) +
           R"(], ["u8", 0], ["u16", 0], ["u8", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u8", 0], ["u8", 0], ["u8", 0]]}]},
      {"expect": {"opcode": "0x4435", "fields": [["u32", 7001], ["u32", 1]]}},
      {"send": [{"opcode": "0x4436", "fields": []}]})";
}

// How long a loaded machine may take to load a map under the sanitizers.
inline constexpr int kMapLoadSeconds = 120;

// Waits until OwnCellFromAnyMapSteps has placed the own character on (x, z): the channel has sent the map
// loaded, the client holds the cell, and the map's fade-in is over (input given while it runs is
// lost). False when the channel did not get that far.
inline bool PlaceOwn(Road& road, int x, int z)
{
    if (!road.WaitForLog("channel: sent 0x4436", kMapLoadSeconds))
        return false;
    road.Script({Wait("at player:7001 " + std::to_string(x) + " " + std::to_string(z)), Wait("shown WND_MAIN_BAR"),
                 "wait frames 30 20000"});
    return true;
}

// Where the ground of cell (x, z), raised by `rise`, lies on the screen; false when it is behind the camera or no
// answer came.
inline bool Spot(Road& road, int x, int z, int rise, int& screenX, int& screenY)
{
    const std::string answer =
        Ask(road, "spot " + std::to_string(x) + " " + std::to_string(z) + " " + std::to_string(rise));
    return std::sscanf(answer.c_str(), "%d %d", &screenX, &screenY) == 2;
}

inline bool Spot(Road& road, int x, int z, int& screenX, int& screenY)
{
    return Spot(road, x, z, 0, screenX, screenY);
}

// The own pet 950, "Rex", as the server brings it into the world (cell 1003, 1000 on map 1); the
// client places it beside its owner.
inline constexpr const char* kOwnPetRex =
    R"({"opcode": "0x3B20", "fields": [["u32", 0], ["u8", 1], ["u32", 950], ["u32", 77], ["u32", 0], ["u8", 1],
          ["str", "Rex"], ["u16", 3], ["u16", 1003], ["u16", 1000], ["u8", 0], ["u16", 0], ["u16", 0], ["u8", 0],
          ["u16", 0], ["u16", 120], ["u16", 100], ["u16", 11], ["u16", 12], ["u16", 13], ["u16", 0], ["u8", 0],
          ["u16", 0], ["u16", 0], ["u8", 0], ["u32", 0], ["u8", 0], ["u64", 0], ["u64", 0], ["u64", 100], ["u8", 1],
          ["u8", 40], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0], ["u16", 0]]})";

// Waits until the own character stands where OwnCellSteps placed it and the map's fade-in is
// over (what comes during it is lost). False when the placing never came.
inline bool OwnCellReached(Road& road, int x, int y)
{
    if (!road.WaitForLog("channel: recv 0x4435", kMapLoadSeconds))
        return false;
    road.Script({Wait("at player:7001 " + std::to_string(x) + " " + std::to_string(y)), "wait frames 30 20000"});
    return Sync(road);
}

// Where the own character's walk ended: the cell and height of the last stop (0x430F) in the
// channel's log. A walk steps a frame's stride at a time and ends before a step that would pass
// the cell clicked, so on a slow frame it stops cells short of it; the stop says where it stands.
struct Stop {
    int x = 0, z = 0, height = 0;
};

// A stop's body read; false when it is not one.
inline bool ReadStop(const std::vector<std::uint8_t>& body, Stop& stop)
{
    if (body.size() != 11)
        return false;
    stop.x = static_cast<int>(LittleEndian(body, 4, 2));
    stop.z = static_cast<int>(LittleEndian(body, 6, 2));
    stop.height = body[8];
    return true;
}

inline bool LastStop(const std::string& log, Stop& stop)
{
    std::vector<std::uint8_t> body, next;
    std::size_t from = 0;
    if (!NextRequest(log, "0x430f", body, from))
        return false;
    while (NextRequest(log, "0x430f", next, from))
        body = next;
    return ReadStop(body, stop);
}

// Waits for the own character's walk to end (the stop its client sends) and scripts the wait for
// the client to show it standing on that cell. False when no stop came.
inline bool WalkEnded(Road& road, Stop& stop, unsigned ownId = 7001)
{
    if (!road.WaitForLog("channel: recv 0x430f", 30) || !LastStop(road.ServerLog(), stop))
        return false;
    road.Script(
        {Wait("at player:" + std::to_string(ownId) + " " + std::to_string(stop.x) + " " + std::to_string(stop.z))});
    return true;
}

// Turns the view a little: the mouse rests at the screen's left edge for 200 ms, then goes to
// `restX`, `restY`.
inline void TurnView(Road& road, int restX = 512, int restY = 300)
{
    road.Script({"+0 WM_MOUSEMOVE 0 " + scriptedclient::Point(4, 420),
                 "+200 WM_MOUSEMOVE 0 " + scriptedclient::Point(restX, restY), "wait frames 2 10000"});
}

// As Spot, turning the view until the point lies on open ground away from the screen's edges
// and the windows over the world; false after about two full turns.
inline bool SpotInView(Road& road, int x, int y, int rise, int& screenX, int& screenY)
{
    for (int turn = 0; turn < 32; ++turn) {
        if (Spot(road, x, y, rise, screenX, screenY) && screenX >= 40 && screenX < 984 && screenY >= 40 &&
            screenY < 700 && !OverWindow(screenX, screenY))
            return true;
        TurnView(road);
    }
    return false;
}

} // namespace worldroad
