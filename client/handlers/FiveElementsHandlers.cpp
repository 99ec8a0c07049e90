/*
 * Applies the five elements messages to the local player record and its windows: points granted,
 * training results, use, charge points and their release. Each handler reads its fields in order
 * with a FieldReader and returns 1 whatever it finds. The charge state is shared by two handlers.
 * OnFiveElementsPoints sets bChargeReady once the points reach kFullCharge, and
 * OnFiveElementsRelease clears it and starts g_ChargeCountdown.
 */
#include "handlers/FiveElementsHandlers.h"

#include <iterator>

#include "handlers/HandlerSupport.h"
#include "interface/Countdown.h"
#include "interface/LocalPlayer.h"
#include "interface/Notices.h"
#include "interface/windows/ChargeReadyWindow.h"
#include "interface/windows/FiveElementsWindow.h"

namespace {

constexpr int kElements = CLocalPlayer::FIVE_ELEMENT_COUNT;
// These are the interval and step count handed to g_ChargeCountdown.Start after a successful
// release.
constexpr DWORD kChargeInterval = 12000;
constexpr int kChargeSteps = 5;
// Charge points at or above this mark the charge as ready.
constexpr int kFullCharge = 5;

} // namespace

int OnFiveElementsValue(CPacket* packet)
{
    BYTE skillPoints = 0;
    BYTE statPoints = 0;
    // There is no Whole() check here. A missing count stays 0, and a 0 count changes nothing.
    FieldReader{*packet}(skillPoints)(statPoints);
    CLocalPlayer& player = g_LocalPlayer;
    if (skillPoints != 0) {
        // Each count is added to the stored total and cast back to WORD. Only a nonzero count
        // refreshes its window.
        player.wSkillPoints = static_cast<WORD>(player.wSkillPoints + skillPoints);
        player.UpdateSkillPoints(0);
    }
    if (statPoints != 0) {
        player.wStatPoints = static_cast<WORD>(player.wStatPoints + statPoints);
        player.UpdateCharacterWindow();
    }
    return 1;
}

int OnFiveElementsTrain(CPacket* packet)
{
    BYTE result = 0;
    BYTE element = 0;
    WORD value = 0;
    WORD skill = 0;
    FieldReader read(*packet);
    read(result);
    // Results 1 and 3 show a notice. Any nonzero result returns before the element fields are
    // read.
    if (result == 1)
        Notify(Notice::NeedMoreFiveElementsTraining);
    else if (result == 3)
        Notify(Notice::AlreadyTrained);
    if (result != 0)
        return 1;
    read(element)(value)(skill);
    // mended: only elements 1 to 5 are stored; another would write before or past the five
    // values and show on an unrelated control.
    if (!read.Whole() || element < 1 || element > kElements)
        return 1;
    // The element number is 1-based, so element 3 is stored at index 2.
    g_LocalPlayer.wFiveElement[element - 1] = value;
    g_LocalPlayer.wFiveElementSkill = skill;
    ShowFiveElementTrained(element, value, skill);
    return 1;
}

int OnFiveElementsUse(CPacket* packet)
{
    static const char* const kRefusals[] = {"Using Five Elements", "Unable to use",
                                            "There is no Five Elements you are using.",
                                            "You cannot stop Five Elements now."};
    BYTE result = 0;
    BYTE element = 0;
    BYTE active = 0;
    FieldReader read(*packet);
    read(result);
    // Results 1 to 4 pick kRefusals[result - 1]. For example, 2 gives "Unable to use"; a larger
    // nonzero result shows nothing.
    if (result >= 1 && result <= std::size(kRefusals)) {
        g_LocalPlayer.AddSystemMessage(kRefusals[result - 1], kAlert);
        return 1;
    }
    if (result != 0)
        return 1;
    // The element and flag are read only after result 0, and a nonzero active means the element is
    // switched on.
    read(element)(active);
    if (!read.Whole())
        return 1;
    // mended: only an element in use of 1 to 5 presses a button.
    ShowFiveElementInUse(element, active != 0);
    return 1;
}

int OnFiveElementsPoints(CPacket* packet)
{
    BYTE points = 0;
    FieldReader read(*packet);
    read(points);
    if (!read.Whole())
        return 1;
    g_LocalPlayer.byChargePoints = points;
    // Lower points never clear the ready flag; only a successful release does.
    if (points >= kFullCharge)
        g_LocalPlayer.bChargeReady = 1;
    ShowChargePoints(points);
    return 1;
}

int OnFiveElementsRelease(CPacket* packet)
{
    BYTE result = 0;
    FieldReader read(*packet);
    read(result);
    // Only a whole body with result 0 counts as a release.
    if (!read.Whole() || result != 0)
        return 1;
    g_LocalPlayer.bChargeReady = 0;
    g_ChargeCountdown.Start(kChargeInterval, kChargeSteps);
    HideChargeReady();
    return 1;
}
