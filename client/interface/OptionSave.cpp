/*
 * Applies the options in g_GameOption: if asked, copies the trade limits to the local player and
 * sends them, then writes the settings, sets the music volume, updates the engine and applies the
 * view range.
 */
#include "interface/OptionSave.h"

#include <algorithm>

#include "QuorGameEngine/QuorGameEngine.h"
#include "QuorGameEngine/Sound.h"
#include "data/ClientApp.h"
#include "data/ClientOptions.h"
#include "interface/LocalPlayer.h"
#include "interface/Music.h"
#include "requests/Requests.h"
#include "world/GameCamera.h"

int SaveOptions(int sendServerOptions)
{
    sQuorGameEngine_CreateInfo const& options = g_GameOption;
    if (sendServerOptions != 0) {
        g_LocalPlayer.dwTradePriceLimit = options.dwTradeMoneyLimit;
        g_LocalPlayer.byPurchaseLimit = options.byPurchaseLimit;
        g_LocalPlayer.bySellLimit = options.bySellLimit;
        SendOptionsSave();
    }
    WriteOptionSettings(options);
    // Volumes above 10 read entry 10 of the volume table.
    SetMusicVolume(QuorGameEngine::g_VolTbl[std::min<DWORD>(options.dwBGMVolume, 10)]);
    QuorGameEngine::ChangeQuorGameOption(&g_GameOption);
    return ApplyViewRange(ViewRangeForDistance(options.fViewDistance));
}
