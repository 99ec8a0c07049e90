// The music player's two slots: playing at once, cross-fades on worker threads, and cutting
// fades that still run, over the fake streams.
#include <fstream>
#include <string>

#include "MusicTestSupport.h"

namespace {

using namespace MusicTest;
using FakeMusic::Stream;
using Events = std::vector<std::string>;

// The open mode every stream the player opens is expected to carry; tests compare Stream::openMode
// against it as one whole value.
constexpr unsigned kStreamMode = 0x20051;

// Reads the process's thread count from the "Threads:" line of /proc/self/status, so it needs
// procfs. stoi skips the whitespace after the eight-character prefix. A missing file or line
// yields -1, and then the thread check in the cut test compares -1 with -1.
int ThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind starting at position 0 can only match at index 0, which makes this a prefix test.
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return -1;
}

// Uses no fixture, so the player starts absent: the volume reads -1 and PlayMusic answers 0. Only
// slots 0 and 1 exist, and index 2 reads -1. After a release the volume is -1 again.
TEST(MusicPlayer, StartsWithTwoIdleSlotsAtTheMasterVolumeAndGoesAway)
{
    EXPECT_EQ(GetMusicVolume(), -1);
    EXPECT_EQ(PlayMusic("a.mp3", 0), 0) << "no player yet";
    EXPECT_EQ(InitMusic(200), 1);
    EXPECT_EQ(GetMusicVolume(), 200);
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
    EXPECT_EQ(GetMusicSlotState(2), -1);
    EXPECT_EQ(g_nCurMusicSlot.load(), 0);
    EXPECT_EQ(InitMusic(90), 1) << "a second start replaces the player";
    EXPECT_EQ(GetMusicVolume(), 90);
    EXPECT_EQ(ReleaseMusic(), 1);
    EXPECT_EQ(GetMusicVolume(), -1);
    EXPECT_EQ(ReleaseMusic(), 1) << "a second release is harmless";
}

class MusicPlayerTest : public MusicFixture {};

TEST_F(MusicPlayerTest, PlayTakesTheFirstIdleSlotLoopsOnOneAndSetsTheMasterVolume)
{
    // One case per starting occupancy. The playedBefore tracks are started with loop 0 and decide
    // which slot the new track lands in.
    struct Case {
        const char* name;
        int playedBefore; // PlayMusic calls that leave their slots playing
        int loop;
        int master;
        int slot;
        Events events;
    };
    // With 0 earlier tracks, slot 0 is idle and taken. With 1, slot 0 plays, so slot 1 is taken.
    // With 2, no slot is idle and slot 0 is reused. Only loop 1 adds "mode 2" before "play", and
    // loop 2 records the same events as loop 0. The volume event carries the master volume in
    // every case.
    const Case cases[] = {
        {"both idle", 0, 0, 255, 0, {"play", "volume 255"}},
        {"slot 0 busy", 1, 1, 200, 1, {"mode 2", "play", "volume 200"}},
        {"both busy", 2, 2, 90, 0, {"play", "volume 90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh player and a fresh fake. Install forgets earlier streams, so
        // StreamNamed sees only this case's streams, and the release first drops the fixture's or
        // the previous case's player.
        ReleaseMusic();
        FakeMusic::Install();
        ASSERT_EQ(InitMusic(c.master), 1);
        for (int i = 0; i < c.playedBefore; ++i)
            ASSERT_EQ(PlayMusic(("before" + std::to_string(i)).c_str(), 0), 1);

        EXPECT_EQ(PlayMusic("new.mp3", c.loop), 1);
        const Stream played = FakeMusic::StreamNamed("new.mp3");
        EXPECT_EQ(played.openMode, kStreamMode);
        EXPECT_EQ(played.events, c.events);
        EXPECT_TRUE(played.playing);
        EXPECT_EQ(g_nCurMusicSlot.load(), c.slot);
        EXPECT_EQ(GetMusicSlotState(c.slot), MUSIC_PLAYING);
        EXPECT_FALSE(AnyFade());
        // Only the full case displaces a stream. Its events show it was played at master 90, then
        // stopped before it was closed.
        if (c.playedBefore == 2) {
            // The slot taken had the first track: stopped and closed. The other keeps playing.
            const Stream first = FakeMusic::StreamNamed("before0");
            EXPECT_EQ(first.events, (Events{"play", "volume 90", "stop", "close"}));
            EXPECT_TRUE(FakeMusic::StreamNamed("before1").playing);
            EXPECT_EQ(GetMusicSlotState(1), MUSIC_PLAYING);
        }
    }
}

TEST_F(MusicPlayerTest, CrossFadeStepsTheOldTrackDownAndTheNewOneUpThenSwapsTheCurrentSlot)
{
    ASSERT_EQ(PlayMusic("intro.mp3", 0), 1);
    ASSERT_EQ(CrossFadeMusic("a.mp3"), 1);
    // The new stream is open at once, with its end callback, paused until its fade runs.
    Stream a = FakeMusic::StreamNamed("a.mp3");
    EXPECT_EQ(a.openMode, kStreamMode);
    EXPECT_EQ(a.Find("callback on"), 0);
    EXPECT_EQ(a.Find("play paused"), 1);
    ASSERT_TRUE(CrossFadeUnderway(0));
    EXPECT_EQ(g_nCurMusicSlot.load(), 0) << "the old slot stays current while the fades run";
    // RunFades moves the fake clock 11 ms per loop until neither slot fades, so every fade step
    // has happened before the checks below.
    ASSERT_TRUE(RunFades());

    const Events intro = FakeMusic::StreamNamed("intro.mp3").events;
    // The outgoing track's volume is read and its end callback removed before it steps from 252
    // down to 0 by 3. It is then stopped but left open.
    EXPECT_EQ(intro, Join({{"play", "volume 255", "get volume", "callback off"}, VolumeEvents(252, 0, -3), {"stop"}}));
    a = FakeMusic::StreamNamed("a.mp3");
    // The incoming track is set to 0, unpaused, and climbs 3, 6, ... 252. That is 84 steps of 3,
    // plus the initial 0, which gives the 85 volumes checked next.
    const Events aFadedIn = Join({{"callback on", "play paused", "volume 0", "pause 0"}, VolumeEvents(3, 252, 3)});
    EXPECT_EQ(a.events, aFadedIn);
    EXPECT_EQ(a.Volumes().size(), 85u) << "0, then 84 steps to 252";
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_PLAYING);
    EXPECT_EQ(g_nCurMusicSlot.load(), 1);

    // And back: the faded-in track goes down from where it is, its end callback off first.
    ASSERT_EQ(CrossFadeMusic("b.mp3"), 1);
    // Slot 1 is now current and fades out, while slot 0, idle, receives b.mp3.
    ASSERT_TRUE(CrossFadeUnderway(1));
    ASSERT_TRUE(RunFades());
    // a.mp3 starts its fade out at 249, one step below the 252 where its fade in stopped.
    EXPECT_EQ(FakeMusic::StreamNamed("a.mp3").events,
              Join({aFadedIn, {"get volume", "callback off"}, VolumeEvents(249, 0, -3), {"stop"}}));
    EXPECT_EQ(FakeMusic::StreamNamed("b.mp3").events,
              Join({{"callback on", "play paused", "volume 0", "pause 0"}, VolumeEvents(3, 252, 3)}));
    // Reusing slot 0 closes intro.mp3, which the first cross-fade had only stopped.
    EXPECT_EQ(FakeMusic::StreamNamed("intro.mp3").events.back(), "close") << "slot 0's old stream";
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_PLAYING);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
    EXPECT_EQ(g_nCurMusicSlot.load(), 0);
}

TEST_F(MusicPlayerTest, SecondCrossFadeWhileTheOtherSlotFadesInOpensNothing)
{
    ASSERT_EQ(PlayMusic("intro.mp3", 0), 1);
    ASSERT_EQ(CrossFadeMusic("a.mp3"), 1);
    ASSERT_TRUE(CrossFadeUnderway(0));
    // Tick(5) allows about five fade steps, so both fades are mid-way when the second cross-fade
    // arrives.
    Tick(5);
    // The call still returns 1, but with slot 1 fading in, no third stream opens and the running
    // fades go on unchanged.
    EXPECT_EQ(CrossFadeMusic("b.mp3"), 1);
    EXPECT_EQ(FakeMusic::OpenCount(), 2);
    ASSERT_TRUE(RunFades());
    // The old track went on fading out from where it was, without a second start.
    EXPECT_EQ(FakeMusic::StreamNamed("intro.mp3").events,
              Join({{"play", "volume 255", "get volume", "callback off"}, VolumeEvents(252, 0, -3), {"stop"}}));
    EXPECT_EQ(FakeMusic::StreamNamed("a.mp3").Volumes().back(), 252);
    EXPECT_EQ(g_nCurMusicSlot.load(), 1);
    EXPECT_EQ(FakeMusic::OpenCount(), 2);
}

TEST_F(MusicPlayerTest, CuttingRunningFadesLeavesNothingBehind)
{
    struct Case {
        const char* name;
        std::function<void()> cut;
    };
    const Case cases[] = {
        {"StopMusic", [] { StopMusic(); }},
        {"PlayMusic", [] { EXPECT_EQ(PlayMusic("c.mp3", 1), 1); }},
        {"ReleaseMusic", [] { EXPECT_EQ(ReleaseMusic(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseMusic();
        FakeMusic::Install();
        ASSERT_EQ(InitMusic(255), 1);
        // Counted after InitMusic, so any thread the player keeps for itself is part of the
        // baseline and only fade workers could make a difference.
        const int threadsBefore = ThreadCount();
        ASSERT_EQ(PlayMusic("intro.mp3", 0), 1);
        ASSERT_EQ(CrossFadeMusic("a.mp3"), 1);
        ASSERT_TRUE(CrossFadeUnderway(0));
        Tick(5);

        c.cut();
        EXPECT_FALSE(AnyFade());
        // The count is read right after the cut returns, so the cut must already have ended every
        // fade worker.
        EXPECT_EQ(ThreadCount(), threadsBefore) << "every fade thread has ended";
        const int calls = FakeMusic::CallCount();
        // Well past the time the cut fades would have needed.
        Tick(200);
        EXPECT_EQ(FakeMusic::CallCount(), calls) << "nothing touches a stream after the cut";

        const Stream intro = FakeMusic::StreamNamed("intro.mp3");
        const Stream a = FakeMusic::StreamNamed("a.mp3");
        EXPECT_FALSE(intro.playing);
        EXPECT_FALSE(a.playing);
        EXPECT_FALSE(a.hasCallback) << "no end notice from a stream that was cut";
        // A complete fade produces 85 volumes, so fewer than 80 shows that each fade stopped
        // early.
        EXPECT_LT(intro.Volumes().size(), 80u) << "the fade out was cut mid-way";
        EXPECT_LT(a.Volumes().size(), 80u) << "the fade in was cut mid-way";
        // After a release no player remains, so slot states are not checked; both streams must
        // have been closed.
        if (std::string(c.name) == "ReleaseMusic") {
            EXPECT_TRUE(intro.closed);
            EXPECT_TRUE(a.closed);
            continue;
        }
        if (std::string(c.name) == "PlayMusic") {
            // Slot 0 is taken again: its old stream closed, the new one alone plays.
            const Stream played = FakeMusic::StreamNamed("c.mp3");
            EXPECT_TRUE(intro.closed);
            EXPECT_TRUE(played.playing);
            // c.mp3 went into slot 0 with loop 1, hence "mode 2". a.mp3 in slot 1 was only
            // stopped.
            EXPECT_EQ(played.events, (Events{"mode 2", "play", "volume 255"}));
            EXPECT_EQ(GetMusicSlotState(0), MUSIC_PLAYING);
            EXPECT_EQ(g_nCurMusicSlot.load(), 0);
        } else {
            EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
            EXPECT_EQ(intro.events.back(), "stop");
        }
        EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
        EXPECT_EQ(a.events.back(), "stop");
    }
}

TEST_F(MusicPlayerTest, StopSilencesEverySlotThatPlays)
{
    // Two loop-1 plays fill both slots.
    ASSERT_EQ(PlayMusic("one.mp3", 1), 1);
    ASSERT_EQ(PlayMusic("two.mp3", 1), 1);
    StopMusic();
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
    for (const char* name : {"one.mp3", "two.mp3"}) {
        const Stream stream = FakeMusic::StreamNamed(name);
        EXPECT_FALSE(stream.playing) << name;
        // The end callback goes before the stop.
        EXPECT_EQ(stream.Find("callback off") + 1, stream.Find("stop")) << name;
    }
    // A second stop finds both slots idle and adds nothing, so one.mp3's last event is still its
    // first "stop".
    StopMusic();
    EXPECT_EQ(FakeMusic::StreamNamed("one.mp3").events.back(), "stop") << "idle slots are left alone";
}

TEST_F(MusicPlayerTest, StreamsThatCannotPlayLeaveTheirSlotIdle)
{
    // SetMissing makes the open fail, so no stream is recorded. PlayMusic still returns 1, and
    // slot 0 stays idle.
    FakeMusic::SetMissing("missing.mp3");
    EXPECT_EQ(PlayMusic("missing.mp3", 1), 1);
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_EQ(FakeMusic::OpenCount(), 0);

    // With voices busy the stream opens but its play fails. The player closes it and leaves the
    // slot idle, for PlayMusic and CrossFadeMusic alike, and no fade starts.
    FakeMusic::SetVoicesBusy(true);
    EXPECT_EQ(PlayMusic("busy.mp3", 0), 1);
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_TRUE(FakeMusic::StreamNamed("busy.mp3").closed);
    EXPECT_EQ(CrossFadeMusic("busy2.mp3"), 1);
    EXPECT_TRUE(FakeMusic::StreamNamed("busy2.mp3").closed);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
    EXPECT_FALSE(AnyFade());
    FakeMusic::SetVoicesBusy(false);

    // A cross-fade to a missing file: the old track fades out, then there is silence.
    ASSERT_EQ(PlayMusic("intro.mp3", 0), 1);
    // The open fails, so slot 1 never fades in, yet slot 0 still fades out. Afterwards both slots
    // are idle and the current slot stays 0.
    EXPECT_EQ(CrossFadeMusic("missing.mp3"), 1);
    EXPECT_EQ(IsMusicSlotFading(1), 0);
    ASSERT_TRUE(RunFades());
    EXPECT_EQ(FakeMusic::StreamNamed("intro.mp3").events.back(), "stop");
    EXPECT_EQ(GetMusicSlotState(0), MUSIC_IDLE);
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_IDLE);
    EXPECT_EQ(g_nCurMusicSlot.load(), 0);
}

TEST_F(MusicPlayerTest, VolumeGoesToTheMasterAndTheCurrentChannel)
{
    // With no stream, setting the volume only stores the master, so CallCount stays 0.
    EXPECT_EQ(SetMusicVolume(40), 1);
    EXPECT_EQ(GetMusicVolume(), 40);
    EXPECT_EQ(FakeMusic::CallCount(), 0) << "no stream yet";
    ASSERT_EQ(PlayMusic("one.mp3", 1), 1);
    ASSERT_EQ(PlayMusic("two.mp3", 1), 1);
    // After two plays slot 1 is current, so only two.mp3's channel gets 120 and one.mp3 keeps 40.
    EXPECT_EQ(SetMusicVolume(120), 1);
    EXPECT_EQ(FakeMusic::StreamNamed("two.mp3").events.back(), "volume 120");
    EXPECT_EQ(FakeMusic::StreamNamed("one.mp3").events.back(), "volume 40");

    // A fade in climbs to the master volume less one step.
    StopMusic();
    ASSERT_EQ(CrossFadeMusic("three.mp3"), 1);
    ASSERT_TRUE(RunFades());
    // With master 120 the fade in runs 3, 6, ... 117, the last multiple of 3 below 120.
    EXPECT_EQ(FakeMusic::StreamNamed("three.mp3").Volumes().back(), 117);
}

TEST_F(MusicPlayerTest, OnlyCrossFadedStreamsReportTheirEnd)
{
    ASSERT_EQ(PlayMusic("intro.mp3", 0), 1);
    ASSERT_EQ(CrossFadeMusic("zone.mp3"), 1);
    ASSERT_TRUE(RunFades());
    g_bMusicEnded = 0;
    // The end arrives on the sound layer's thread while the main thread carries on.
    std::thread layer([] { EXPECT_TRUE(FakeMusic::FireEnd("zone.mp3")); });
    EXPECT_EQ(GetMusicSlotState(1), MUSIC_PLAYING);
    layer.join();
    EXPECT_EQ(g_bMusicEnded.load(), 1);

    g_bMusicEnded = 0;
    ASSERT_EQ(PlayMusic("plain.mp3", 0), 1);
    // plain.mp3 is playing, so FireEnd returns true, but with no callback to run the flag stays 0.
    std::thread([] { EXPECT_TRUE(FakeMusic::FireEnd("plain.mp3")); }).join();
    EXPECT_EQ(g_bMusicEnded.load(), 0) << "PlayMusic installs no end callback";
}

} // namespace
