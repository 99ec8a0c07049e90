/*
 * Handles the login server's and channel's answers on the way from account login to character
 * select, reading each CPacket field by field. OnLogin stores the session, closes every window and
 * shows the server list, which OnServerList and OnChannelStatus then fill through the login list
 * view. OnChannelEnter asks for the character list on success, and OnCharacterList hands the read
 * message to ApplyCharacterList, which fills the select scene. Creating or deleting a character
 * asks for the list again. Every handler checks g_pUIManager and each scene for null before use,
 * so an answer that arrives without the interface still updates g_ClientApp.
 */
#include "handlers/AccountHandlers.h"
#include "handlers/AccountMessages.h"
#include "handlers/HandlerSupport.h"
#include "handlers/LoginWindowEvents.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "data/ClientApp.h"
#include "interface/InterfaceGlobals.h"
#include "interface/LocalPlayer.h"
#include "interface/LoginListView.h"
#include "interface/NoticeKinds.h"
#include "interface/Notices.h"
#include "interface/WindowIds.h"
#include "interface/windows/CharacterWindows.h"
#include "interface/windows/LoginWindow.h"
#include "net/Packet.h"
#include "net/ServerConnection.h"
#include "requests/Requests.h"
#include "scenes/CharSelectScene.h"
#include "win32/Clock.h"
#include "win32/MessageBox.h"
#include "win32/Window.h"

// Set to 1 on the first result 6 and never cleared here, so only the first "already connected"
// answer of a run is swallowed.
int g_bAccountInUseSeen = 0;

namespace {

constexpr const char* kLoginFailure = "Login failure";
constexpr const char* kAlreadyConnected = "This account is already connected.";
// Result 1 is the only result that gets the plain message box when there is no interface.
constexpr int kResultFailure = 1;
constexpr int kResultInUse = 6;
// On channel entry, result 15 shows a notice with the quit option instead of reopening the server
// list.
constexpr int kResultReplaced = 15;

// Null when no finder is registered; every caller checks the result before use.
CLoginListView* LoginScene()
{
    return g_pfnFindLoginList != nullptr ? g_pfnFindLoginList() : nullptr;
}

// Result 1 without the interface shows the plain box instead of a notice.
void ShowResult(int result, const char* text)
{
    // A null text comes from result 0 and shows nothing.
    if (text == nullptr)
        return;
    // With the interface, every text becomes a notice. Without it, only result 1 is shown, so for
    // example result 5 shows nothing.
    if (g_pUIManager != nullptr) {
        g_pUIManager->ShowNotice(text, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
        return;
    }
    if (result == kResultFailure)
        MessageBoxA(GetForegroundWindow(), kLoginFailure, "Quor", MB_OK);
}

void AddErrorCode(int result, int colour)
{
    char text[32];
    // snprintf bounds the write, and the longest int gives "error(-2147483648)", which fits in 32
    // bytes.
    std::snprintf(text, sizeof text, "error(%d)", result);
    g_LocalPlayer.AddSystemMessage(text, colour);
}

} // namespace

// Results 9, 10, 13 and 14 are formatted into `buffer`, so the returned pointer is only valid
// while that buffer lives. For example, 13 gives "Login failure. Try again later. 13". Result 0
// gives null, and `channel` changes only the texts of 15, 16 and 20.
const char* LoginResultText(int result, bool channel, char (&buffer)[64])
{
    switch (result) {
    case 0: return nullptr;
    case 5: return "Incorrect Password.";
    case 6: return kAlreadyConnected;
    case 7: return "This is not a Kivvel account.";
    case 8: return "This account has been blocked.";
    case 9:
    case 10:
    case 13:
    case 14: std::snprintf(buffer, sizeof buffer, "Login failure. Try again later. %d", result); return buffer;
    case 11: return "Incorrect input. Please check again.";
    case 12: return "Incorrect game version.";
    case 15:
        return channel ? "Exiting game because another user|is connecting with the same account ID."
                       : "if you login before 11/30/2005,|you need to set up new password using|Change password button";
    case 16: return channel ? kLoginFailure : "Disconnect from server |due to incorrect data transfer.";
    case 20: return channel ? kLoginFailure : "Invalid IP address.";
    default: return kLoginFailure;
    }
}

int OnLogin(CPacket* packet)
{
    BYTE result = 0;
    DWORD session = 0;
    BYTE kept = 0;
    // The wire order is the result byte, the session dword, then the byte stored as byLoginKept.
    packet->ReadByte(result).ReadDword(session).ReadByte(kept);
    if (result != 0) {
        // Re-enabling the login button lets the player try again after any refusal.
        if (g_pUIManager != nullptr)
            g_pUIManager->SetData(WND_LOGIN, ControlId(LoginControl::LoginButton), QuorGameEngine::UISET_STATE, -1, 0,
                                  0);
        if (result == kResultInUse && g_bAccountInUseSeen == 0) {
            g_bAccountInUseSeen = 1;
            return 0;
        }
        char buffer[64];
        ShowResult(result, LoginResultText(result, false, buffer));
        return 0;
    }
    // The session and the kept byte are stored only on success, so a refusal leaves the earlier
    // values.
    g_ClientApp.dwSessionId = session;
    g_ClientApp.byLoginKept = kept;
    if (CLoginListView* scene = LoginScene())
        scene->SetListState(1);
    if (g_pUIManager != nullptr) {
        g_pUIManager->CloseAll();
        g_pUIManager->Show(WND_SERVER_LIST, -1);
    }
    // kept: the server lists that came in the same read are still handled after the close.
    DisconnectServerKeepingRead();
    return 1;
}

int OnServerList(CPacket* packet)
{
    CLoginListView* scene = LoginScene();
    // Without a login list the packet is dropped, but 1 is still returned.
    if (scene == nullptr)
        return 1;
    ServerListMessage m;
    // kept: a body cut short still adds the world and every channel started.
    Read(*packet, m);
    scene->AddWorld(m.worldId, m.worldName.c_str(), m.worldText.c_str());
    for (const ServerListChannel& c : m.channels)
        scene->AddChannel(m.worldId, c.channelId, c.name.c_str(), c.text.c_str(), c.unused, c.capacity, c.port,
                          c.host.c_str());
    return 1;
}

int OnChannelStatus(CPacket* packet)
{
    // As with the server list, a missing scene drops the packet and returns 1.
    CLoginListView* scene = LoginScene();
    if (scene == nullptr)
        return 1;
    ChannelStatusMessage m;
    // kept: a body cut short still sets every entry started.
    Read(*packet, m);
    for (const ChannelStatusEntry& e : m.entries)
        scene->SetChannelStatus(e.worldId, e.channelId, e.online, e.users);
    return 1;
}

int OnChannelEnter(CPacket* packet)
{
    BYTE result = 0;
    BYTE flag = 0;
    packet->ReadByte(result).ReadByte(flag);
    // The flag is stored whether or not entry succeeded.
    g_ClientApp.byAccountFlag = flag;
    if (result == 0) {
        // The request is sent before the login and server list windows are destroyed.
        SendCharacterList();
        if (g_pUIManager != nullptr) {
            g_pUIManager->Destroy(WND_LOGIN);
            g_pUIManager->Destroy(WND_SERVER_LIST);
        }
        return 1;
    }
    if (g_pUIManager != nullptr)
        g_pUIManager->CloseAll();
    char buffer[64];
    // The replaced-account notice leaves the list closed; the player can only quit from it.
    if (result == kResultReplaced) {
        if (g_pUIManager != nullptr)
            g_pUIManager->ShowNotice(LoginResultText(result, true, buffer), NOTICE_STYLE_OK, NOTICE_OK_QUIT, kNoticeX,
                                     kNoticeY);
        // kept: the main thread waits a second here.
        Sleep(1000);
        return 0;
    }
    // Every other refusal shows its text, makes the login scene current, and reopens the server
    // list in state 1.
    ShowResult(result, LoginResultText(result, true, buffer));
    CLoginListView* scene = LoginScene();
    if (scene != nullptr)
        scene->MakeCurrent();
    if (g_pUIManager != nullptr)
        g_pUIManager->Show(WND_SERVER_LIST, -1);
    if (scene != nullptr)
        scene->SetListState(1);
    return 0;
}

int OnCharacterList(CPacket* packet)
{
    CharacterListMessage message;
    // kept: a list cut short still enters the scene with what was read.
    Read(*packet, message);
    return ApplyCharacterList(message);
}

int ApplyCharacterList(const CharacterListMessage& message)
{
    // Without a select scene nothing changes and 0 is returned.
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr)
        return 0;
    scene->MakeCurrent();
    // kept: a count above the three slots is stored as reported; every reader bounds it.
    scene->CharCount() = message.count;
    if (message.count > kCharSlotCount)
        Notify(Notice::CharacterSlotsFull);
    // The release and re-create give empty records before filling, so slots past message.entries
    // hold no stale character.
    scene->ReleaseCharInfos();
    scene->CreateCharInfos();
    // The picked slot goes back to the first one each time a list arrives.
    scene->SlotPicked() = 0;
    for (int slot = 0; slot < message.entries; ++slot) {
        CLocalPlayer* record = scene->Record(slot);
        // The fill stops at the first slot the scene has no record for.
        if (record == nullptr)
            break;
        const CharacterListEntry& e = message.entry[slot];
        record->dwMapId = e.mapId;
        record->dwCharId = e.charId;
        record->strName = e.name;
        record->byClass = e.charClass;
        record->wLevel = e.level;
        record->wLife = e.life;
        record->wMaxLife = e.maxLife;
        record->wMana = e.mana;
        record->wMaxMana = e.maxMana;
        std::copy(std::begin(e.stats), std::end(e.stats), record->wStat);
        record->dwListValue = e.listValue;
        record->strGuildName = e.guildName;
        record->strListText1 = e.text1;
        std::copy(std::begin(e.equipType), std::end(e.equipType), record->wEquipType);
        std::copy(std::begin(e.equipGrade), std::end(e.equipGrade), record->byEquipGrade);
        std::copy(std::begin(e.equipLook), std::end(e.equipLook), record->byEquipLook);
        record->strListText2 = e.text2;
        record->byListFlag = e.listFlag;
        record->byRebirthCount = e.rebirthCount;
    }
    scene->Enter(kCharSelectSelectMode);
    return 1;
}

int OnCharacterCreate(CPacket* packet)
{
    BYTE result = 0;
    DWORD unused = 0;
    packet->ReadByte(result).ReadDword(unused);
    // Each case that breaks sets its own notice, so the initial value is never shown.
    Notice refusal = Notice::ImproperWord;
    switch (result) {
    case 0:
        SendCharacterList();
        ShowCreateControls();
        return 1;
    case 2: refusal = Notice::SameNameExists; break;
    case 5: refusal = Notice::NameTooLong; break;
    case 6: refusal = Notice::ImproperWord; break;
    case 9: refusal = Notice::CannotCreateMoreCharacter; break;
    case 3:
    // Results 3 and 4 add "error(3)" or "error(4)" in colour 2 and do not restore the create
    // controls.
    case 4:
        // kept: the window is left as it is.
        AddErrorCode(result, 2);
        return 1;
    // An unknown result only restores the create controls, with no notice.
    default: ShowCreateControls(); return 1;
    }
    Notify(refusal);
    ShowCreateControls();
    // After a named refusal, focus returns to the name edit so the player can change the name.
    if (g_pUIManager != nullptr)
        g_pUIManager->SetFocus(WND_CHAR_CREATE, ControlId(CharCreateControl::NameEdit));
    return 1;
}

int OnCharacterDelete(CPacket* packet)
{
    BYTE result = 0;
    packet->ReadByte(result);
    if (result == 0)
        SendCharacterList();
    else
        AddErrorCode(result, 0);
    return 1;
}

int OnPasswordChange(CPacket* packet)
{
    BYTE result = 0;
    packet->ReadByte(result);
    // Without the interface the answer is read and ignored.
    if (g_pUIManager == nullptr)
        return 1;
    const char* refusal = nullptr;
    switch (result) {
    case 0: ShowLoginView(*g_pUIManager); break;
    case 1: refusal = "Incorrect Password."; break;
    case 2: refusal = "Can't change same password.|Enter another password"; break;
    case 3: refusal = "Internal Error"; break;
    // An unknown result shows no notice but still re-enables the button.
    default: break;
    }
    if (refusal != nullptr)
        g_pUIManager->ShowNotice(refusal, NOTICE_STYLE_OK, NOTICE_NONE, kNoticeX, kNoticeY);
    // The change button is re-enabled after every answer, accepted or refused.
    g_pUIManager->SetData(WND_LOGIN, ControlId(LoginControl::ChangeButton), QuorGameEngine::UISET_STATE, -1, 0, 0);
    return 1;
}
