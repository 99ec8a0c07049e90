#include "shell/ScriptHooks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorGameEngine/Camera.h"
#include "QuorGameEngine/Direct3DDevice.h"
#include "QuorGameEngine/MapDecal.h"
#include "QuorGameEngine/MapRes.h"
#include "QuorGameEngine/QuorInput.h"
#include "QuorGameEngine/RainSnow.h"
#include "QuorGameEngine/UIManager.h"
#include "QuorGameEngine/UIRecords.h"
#include "d3dx9/D3DX9Tex.h"
#include "dinput/ScriptPad.h"
#include "interface/BuffList.h"
#include "interface/Fade.h"
#include "interface/InterfaceGlobals.h"
#include "interface/Item.h"
#include "interface/ItemContainer.h"
#include "interface/LocalPlayer.h"
#include "interface/QuickSlotBar.h"
#include "interface/SysMsgList.h"
#include "interface/WindowIds.h"
#include "interface/windows/ChatLogWindow.h"
#include "interface/windows/QuestWindow.h"
#include "scenes/CharSelectScene.h"
#include "scenes/IntroScene.h"
#include "scenes/PlayerControl.h"
#include "scenes/Scene.h"
#include "win32/InputScript.h"
#include "win32/Window.h"
#include "world/GameCamera.h"
#include "world/PlayerControlState.h"
#include "world/WorldObject.h"
#include "world/WorldObjectTable.h"

namespace {

// The PNGs the next presented frame goes to, in the order the script asked for them.
std::vector<std::string> g_pendingCaptures;
// Frames presented so far, and where the "frames" wait being tested started counting.
unsigned long g_presentedFrames = 0;
bool g_framesWaiting = false;
unsigned long g_framesWaitStart = 0;

void SaveCapture(IDirect3DDevice9* device, const std::string& path)
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        std::fprintf(stderr, "input script: capture %s: no back buffer\n", path.c_str());
        return;
    }
    if (FAILED(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr)))
        std::fprintf(stderr, "input script: capture %s: cannot write it\n", path.c_str());
    backBuffer->Release();
}

bool ParseInt(const std::string& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0';
}

bool ParseId(const std::string& text, DWORD& value)
{
    long number = 0;
    if (!ParseInt(text, number) || number < 0 || number > 0xFFFFFFFFL)
        return false;
    value = static_cast<DWORD>(number);
    return true;
}

struct WindowName {
    std::string_view name;
    int id;
};
// The names the script may give windows by, each beside its id.
constexpr WindowName kWindowNames[] = {
    {"WND_STATUS", WND_STATUS},
    {"WND_SELECT_PANEL", WND_SELECT_PANEL},
    {"WND_CHAR_INFO", WND_CHAR_INFO},
    {"WND_MAIN_BAR", WND_MAIN_BAR},
    {"WND_SKILL_SOFT", WND_SKILL_SOFT},
    {"WND_SKILL_HARD", WND_SKILL_HARD},
    {"WND_NPC_TRADE", WND_NPC_TRADE},
    {"WND_TRADE", WND_TRADE},
    {"WND_PANEL_47", WND_PANEL_47},
    {"WND_CHAT_LOG_LARGE", WND_CHAT_LOG_LARGE},
    {"WND_GAME_TIME", WND_GAME_TIME},
    {"WND_NOTICE", WND_NOTICE},
    {"WND_NOTICE_OK", WND_NOTICE_OK},
    {"WND_PARTY_LIST", WND_PARTY_LIST},
    {"WND_CHAR_SELECT", WND_CHAR_SELECT},
    {"WND_CHAR_CREATE", WND_CHAR_CREATE},
    {"WND_CHAT_INPUT", WND_CHAT_INPUT},
    {"WND_INVENTORY", WND_INVENTORY},
    {"WND_BIG_MAP", WND_BIG_MAP},
    {"WND_MINIMAP", WND_MINIMAP},
    {"WND_PANEL_68", WND_PANEL_68},
    {"WND_STORE_TABS", WND_STORE_TABS},
    {"WND_IMBUE", WND_IMBUE},
    {"WND_AMOUNT", WND_AMOUNT},
    {"WND_GUILD_NONE", WND_GUILD_NONE},
    {"WND_GUILD", WND_GUILD},
    {"WND_HELP_GUIDE", WND_HELP_GUIDE},
    {"WND_CHAT_LOG_SMALL", WND_CHAT_LOG_SMALL},
    {"WND_PET", WND_PET},
    {"WND_GIVE_POSITION", WND_GIVE_POSITION},
    {"WND_GIVE_NAME", WND_GIVE_NAME},
    {"WND_GUILD_RANKS", WND_GUILD_RANKS},
    {"WND_QUEST", WND_QUEST},
    {"WND_PET_INVENTORY", WND_PET_INVENTORY},
    {"WND_OPTION_GAME", WND_OPTION_GAME},
    {"WND_OPTION_ENVIRONMENT", WND_OPTION_ENVIRONMENT},
    {"WND_EXIT_MENU", WND_EXIT_MENU},
    {"WND_LOADING", WND_LOADING},
    {"WND_MENU_BAR", WND_MENU_BAR},
    {"WND_SYSTEM_BAR", WND_SYSTEM_BAR},
    {"WND_PET_COMMAND_BAR", WND_PET_COMMAND_BAR},
    {"WND_PERSONAL_STORE", WND_PERSONAL_STORE},
    {"WND_ITEM_PRICE", WND_ITEM_PRICE},
    {"WND_HORNPIPE", WND_HORNPIPE},
    {"WND_PORTAL_CHARM", WND_PORTAL_CHARM},
    {"WND_LOGIN", WND_LOGIN},
    {"WND_SERVER_LIST", WND_SERVER_LIST},
    {"WND_PARTY_FIGHT_BET", WND_PARTY_FIGHT_BET},
    {"WND_MONEY_INPUT", WND_MONEY_INPUT},
    {"WND_GUILD_FAME", WND_GUILD_FAME},
    {"WND_GUILD_BOARD", WND_GUILD_BOARD},
    {"WND_GUILD_BOARD_MESSAGE", WND_GUILD_BOARD_MESSAGE},
    {"WND_GUILD_BOARD_WRITE", WND_GUILD_BOARD_WRITE},
    {"WND_GUILD_WAR_SETUP", WND_GUILD_WAR_SETUP},
    {"WND_GUILD_BOARD_LIST", WND_GUILD_BOARD_LIST},
    {"WND_MAILBOX", WND_MAILBOX},
    {"WND_MAIL_RECIPIENTS", WND_MAIL_RECIPIENTS},
    {"WND_MAIL_RESULT", WND_MAIL_RESULT},
    {"WND_PET_PRICE", WND_PET_PRICE},
    {"WND_PET_TRADE_INFO", WND_PET_TRADE_INFO},
    {"WND_LUCKY_TAG", WND_LUCKY_TAG},
    {"WND_LUCKY_TAG_RESULT", WND_LUCKY_TAG_RESULT},
    {"WND_GUILD_MARK_REGISTER", WND_GUILD_MARK_REGISTER},
    {"WND_COMBINE", WND_COMBINE},
    {"WND_REFINE", WND_REFINE},
    {"WND_FIVE_ELEMENTS", WND_FIVE_ELEMENTS},
    {"WND_OPTION_TRADE", WND_OPTION_TRADE},
    {"WND_HELP_QUESTION", WND_HELP_QUESTION},
    {"WND_HELP_ANSWERS", WND_HELP_ANSWERS},
    {"WND_ITEM_RECOVER", WND_ITEM_RECOVER},
    {"WND_WARP_TARGET", WND_WARP_TARGET},
    {"WND_PARTY_OPTIONS", WND_PARTY_OPTIONS},
    {"WND_CHARGE_READY", WND_CHARGE_READY},
    {"WND_GATHERING", WND_GATHERING},
    {"WND_SKILL_REBIRTH", WND_SKILL_REBIRTH},
    {"WND_CHEST_COMBAT", WND_CHEST_COMBAT},
    {"WND_MENU_PLAYER", WND_MENU_PLAYER},
    {"WND_MENU_NPC", WND_MENU_NPC},
    {"WND_MENU_PET", WND_MENU_PET},
    {"WND_MENU_GUILD_NPC", WND_MENU_GUILD_NPC},
    {"WND_MENU_FAME_NPC", WND_MENU_FAME_NPC},
    {"WND_MENU_REFINE_NPC", WND_MENU_REFINE_NPC},
    {"WND_MENU_IMBUE_NPC", WND_MENU_IMBUE_NPC},
    {"WND_MENU_WARP_NPC", WND_MENU_WARP_NPC},
    {"WND_MENU_REPAIR_NPC", WND_MENU_REPAIR_NPC},
    {"WND_MENU_GUILD_WAR_NPC", WND_MENU_GUILD_WAR_NPC},
    {"WND_MENU_COMBINE_NPC", WND_MENU_COMBINE_NPC},
    {"WND_SUBMENU_RELATION", WND_SUBMENU_RELATION},
    {"WND_SUBMENU_PET_ORDER", WND_SUBMENU_PET_ORDER},
    {"WND_SUBMENU_PET_ITEMS", WND_SUBMENU_PET_ITEMS},
    {"WND_SUBMENU_GUILD_MARK", WND_SUBMENU_GUILD_MARK},
    {"WND_SUBMENU_GUILD_FACILITY", WND_SUBMENU_GUILD_FACILITY},
    {"WND_SUBMENU_GUILD_REQUEST", WND_SUBMENU_GUILD_REQUEST},
    {"WND_SUBMENU_TRADE", WND_SUBMENU_TRADE},
    {"WND_SUBMENU_LUCKY_TAG", WND_SUBMENU_LUCKY_TAG},
    {"WND_COMBO_PET_SELECT", WND_COMBO_PET_SELECT},
    {"WND_COMBO_WAR_TIME", WND_COMBO_WAR_TIME},
    {"WND_COMBO_WAR_MONUMENT", WND_COMBO_WAR_MONUMENT},
    {"WND_COMBO_BANK", WND_COMBO_BANK},
    {"WND_COMBO_RESURRECT", WND_COMBO_RESURRECT},
    {"WND_COMBO_PET_SEAL", WND_COMBO_PET_SEAL},
    {"WND_COMBO_PRIZE_MONEY", WND_COMBO_PRIZE_MONEY},
};

// The equipment's entry in the container table.
constexpr int kEquipmentEntry = 2;

// A window by its id or by its name ("WND_INVENTORY").
bool ParseWindow(const std::string& text, int& window)
{
    long number = 0;
    if (ParseInt(text, number)) {
        window = static_cast<int>(number);
        return true;
    }
    for (const WindowName& entry : kWindowNames)
        if (entry.name == text) {
            window = entry.id;
            return true;
        }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A script word stands for a text with blanks and any byte as %XX ("Ok%20then", a code page
// 949 name as its bytes); a '%' not followed by two hex digits is itself.
std::string DecodeWord(const std::string& word)
{
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 2 < word.size() && HexDigit(word[i + 1]) >= 0 && HexDigit(word[i + 2]) >= 0) {
            text += static_cast<char>(HexDigit(word[i + 1]) * 16 + HexDigit(word[i + 2]));
            i += 2;
        } else {
            text += word[i];
        }
    }
    return text;
}

// The reverse, for what a timed-out "text" wait saw: blanks, '%' and bytes outside printable
// ASCII as %XX, so that the word can be written back into a script.
std::string EncodeWord(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string word;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == '%' || byte >= 0x7F) {
            word += '%';
            word += kDigits[byte >> 4];
            word += kDigits[byte & 15];
        } else {
            word += c;
        }
    }
    return word;
}

// An object named by its server id, alone or after its kind ("npc:1", "item:1"), where ids of
// two kinds meet.
struct ObjectName {
    DWORD id = 0;
    BYTE kind = 0; // 0: any kind
};
bool ParseObject(const std::string& text, ObjectName& name)
{
    static constexpr std::pair<std::string_view, BYTE> kKinds[] = {
        {"player", OBJ_PLAYER}, {"item", OBJ_ITEM}, {"monster", OBJ_MONSTER}, {"pet", OBJ_PET}, {"npc", OBJ_NPC}};
    const std::size_t colon = text.find(':');
    name.kind = 0;
    if (colon != std::string::npos) {
        const std::string_view kind(text.data(), colon);
        for (const auto& [word, value] : kKinds)
            if (word == kind)
                name.kind = value;
        if (name.kind == 0)
            return false;
    }
    return ParseId(colon == std::string::npos ? text : text.substr(colon + 1), name.id);
}

// The registered object of that name: of any kind a player, monster, NPC, pet or ground item, in
// that order where ids meet. Null when none.
CCharacter* FindObject(const ObjectName& name)
{
    for (const BYTE kind : {OBJ_PLAYER, OBJ_MONSTER, OBJ_NPC, OBJ_PET, OBJ_ITEM}) {
        if (name.kind != 0 && name.kind != kind)
            continue;
        if (CWorldObjectEntry* entry = g_WorldObjectTable.Find(MakeObjectKey(name.id, kind)))
            if (entry->pObject != nullptr)
                return entry->pObject;
    }
    return nullptr;
}

ScriptConditionAnswer Answer(bool holds, std::string seen)
{
    return {holds, std::move(seen)};
}

ScriptConditionAnswer WindowShown(const std::vector<std::string>& a, bool wanted)
{
    int window = 0;
    if (!ParseWindow(a[0], window))
        return Answer(false, "no window " + a[0]);
    const bool shown = g_pUIManager != nullptr && g_pUIManager->IsShow(window, -1);
    return Answer(shown == wanted, shown ? "shown" : "hidden");
}

// "item <container> <slot> <uid>": the container table's index, the slot (a grid's cell), the
// unique id (0: the slot is empty).
ScriptConditionAnswer ItemInSlot(const std::vector<std::string>& a)
{
    long container = 0, slot = 0;
    DWORD uid = 0;
    if (!ParseInt(a[0], container) || !ParseInt(a[1], slot) || !ParseId(a[2], uid))
        return Answer(false, "malformed");
    const CItemContainer* box = g_LocalPlayer.Container(static_cast<int>(container));
    if (box == nullptr)
        return Answer(false, "no container " + a[0]);
    const sItem* item = box->GetItem(static_cast<int>(slot));
    const DWORD held = item != nullptr ? item->dwUid : 0;
    return Answer(held == uid, "uid " + std::to_string(held) + ", wanted " + a[2]);
}

// "ground <uid>": a ground item of that unique id is registered.
ScriptConditionAnswer GroundItem(const std::vector<std::string>& a)
{
    DWORD uid = 0;
    if (!ParseId(a[0], uid))
        return Answer(false, "malformed");
    std::string seen;
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries()) {
        const CCharacter* object = entry->pObject;
        if (object == nullptr || CWorldObjectTable::IsStale(entry) || object->byKind != OBJ_ITEM)
            continue;
        const auto* item = static_cast<const sItem*>(object->pUserData);
        if (item == nullptr)
            continue;
        if (item->dwUid == uid)
            return Answer(true, "");
        seen += " " + std::to_string(item->dwUid);
    }
    return Answer(false, seen.empty() ? "no ground items" : "ground items" + seen);
}

ScriptConditionAnswer Money(const std::vector<std::string>& a)
{
    DWORD amount = 0;
    if (!ParseId(a[0], amount))
        return Answer(false, "malformed");
    return Answer(g_LocalPlayer.dwMoney == amount, "money " + std::to_string(g_LocalPlayer.dwMoney));
}

ScriptConditionAnswer ObjectRegistered(const std::vector<std::string>& a, bool wanted)
{
    ObjectName name;
    if (!ParseObject(a[0], name))
        return Answer(false, "malformed");
    const CCharacter* object = FindObject(name);
    return Answer((object != nullptr) == wanted,
                  object != nullptr ? "registered, kind " + std::to_string(object->byKind) : "not registered");
}

// "at <id> <cell x> <cell y>": within one cell either way.
ScriptConditionAnswer ObjectAt(const std::vector<std::string>& a)
{
    ObjectName name;
    long x = 0, y = 0;
    if (!ParseObject(a[0], name) || !ParseInt(a[1], x) || !ParseInt(a[2], y))
        return Answer(false, "malformed");
    CCharacter* object = FindObject(name);
    if (object == nullptr)
        return Answer(false, "not registered");
    short cellX = 0, cellY = 0;
    object->GetCell(&cellX, &cellY);
    const bool near = std::labs(cellX - x) <= 1 && std::labs(cellY - y) <= 1;
    return Answer(near, "cell " + std::to_string(cellX) + " " + std::to_string(cellY));
}

// "life <id> <value>": the own character's life, another object's gauge.
ScriptConditionAnswer Life(const std::vector<std::string>& a)
{
    ObjectName name;
    long wanted = 0;
    if (!ParseObject(a[0], name) || !ParseInt(a[1], wanted))
        return Answer(false, "malformed");
    long life = 0;
    if (name.id != 0 && name.id == g_LocalPlayer.dwCharId && (name.kind == 0 || name.kind == OBJ_PLAYER)) {
        life = g_LocalPlayer.wLife;
    } else if (const CCharacter* object = FindObject(name)) {
        life = object->wGauge;
    } else {
        return Answer(false, "not registered");
    }
    return Answer(life == wanted, "life " + std::to_string(life));
}

ScriptConditionAnswer Target(const std::vector<std::string>& a)
{
    DWORD id = 0;
    if (!ParseId(a[0], id))
        return Answer(false, "malformed");
    return Answer(g_dwTargetId == id, "target " + std::to_string(g_dwTargetId));
}

// "text <window> <control> <word>": the control's text (its lines joined by a line feed) holds
// the decoded word, whole or as a part ("Bob%20wants" in a notice's two lines).
ScriptConditionAnswer ControlText(const std::vector<std::string>& a)
{
    int window = 0;
    long control = 0;
    if (!ParseWindow(a[0], window) || !ParseInt(a[1], control))
        return Answer(false, "malformed");
    if (g_pUIManager == nullptr || g_pUIManager->FindFrame(window) == nullptr)
        return Answer(false, "no window " + a[0]);
    const std::string text = g_pUIManager->GetString(window, static_cast<int>(control), QuorGameEngine::UIGET_TEXT);
    return Answer(text.find(DecodeWord(a[2])) != std::string::npos, "text " + EncodeWord(text));
}

// "warning <0|1>": the worn items' durability warnings are lit (1) or dark (0) in this blink.
ScriptConditionAnswer DurabilityWarning(const std::vector<std::string>& a)
{
    long wanted = 0;
    if (!ParseInt(a[0], wanted))
        return Answer(false, "malformed");
    const auto* equipment = dynamic_cast<const CItemSlotList*>(g_LocalPlayer.Container(kEquipmentEntry));
    const long lit = equipment != nullptr && equipment->bBlinkOn != 0 ? 1 : 0;
    return Answer(lit == wanted, lit != 0 ? "lit" : "dark");
}

// "message <list> <word>": a line of the message list (0 the upper list, 1 the system
// messages, 2 the notices) holds the decoded word.
ScriptConditionAnswer MessageLine(const std::vector<std::string>& a)
{
    long list = 0;
    if (!ParseInt(a[0], list) || list < 0 || list >= CLocalPlayer::MESSAGE_LIST_COUNT)
        return Answer(false, "malformed");
    const CSysMsgList* lines = g_LocalPlayer.pSysMsgList[list].get();
    if (lines == nullptr)
        return Answer(false, "no list " + a[0]);
    const std::string wanted = DecodeWord(a[1]);
    std::string seen;
    for (const auto& line : lines->vecLines) {
        if (line->strText.find(wanted) != std::string::npos)
            return Answer(true, "");
        seen += (seen.empty() ? "" : " | ") + EncodeWord(line->strText);
    }
    return Answer(false, seen.empty() ? "no lines" : "lines " + seen);
}

// "quest <entry> <id>": the quest list's entry (from 0, in the order the window lists them)
// is that quest, 0 where the list ends; "quest selected <id>": the selected one.
ScriptConditionAnswer QuestEntry(const std::vector<std::string>& a)
{
    const bool selected = a[0] == "selected";
    long entry = 0;
    DWORD id = 0;
    if ((!selected && (!ParseInt(a[0], entry) || entry < 0)) || !ParseId(a[1], id))
        return Answer(false, "malformed");
    const CQuestWindow* window = g_LocalPlayer.pQuestWindow.get();
    if (window == nullptr)
        return Answer(false, "no quest window");
    const std::size_t index = selected ? window->bySelected : static_cast<std::size_t>(entry);
    const DWORD listed = index < window->vecQuests.size() ? static_cast<DWORD>(window->vecQuests[index]->nId) : 0;
    std::string seen = "quests";
    for (const auto& quest : window->vecQuests)
        seen += " " + std::to_string(quest->nId);
    seen += ", selected " + std::to_string(window->GetSelectedQuestId());
    return Answer(listed == id, seen);
}

// "chat <kind> <word>": a line of the chat log of that kind (0 chat, 1 whisper, ...), written
// "sender : text", holds the decoded word.
ScriptConditionAnswer ChatLine(const std::vector<std::string>& a)
{
    long kind = 0;
    if (!ParseInt(a[0], kind))
        return Answer(false, "malformed");
    const CChatLog* log = g_LocalPlayer.pChatLog.get();
    if (log == nullptr)
        return Answer(false, "no chat log");
    const std::string wanted = DecodeWord(a[1]);
    std::string seen;
    for (const auto& line : log->dqLines) {
        if (line->byKind == kind && line->strText.find(wanted) != std::string::npos)
            return Answer(true, "");
        seen += (seen.empty() ? "" : " | ") + std::to_string(line->byKind) + " " + EncodeWord(line->strText);
    }
    return Answer(false, seen.empty() ? "no lines" : "lines " + seen);
}

// "quick <slot> <value>": the quick slot (1 to 10, as the server counts them) holds that art or
// item type, 0 none; "quick selected <value>": the selected slot's.
ScriptConditionAnswer QuickSlot(const std::vector<std::string>& a)
{
    const bool selected = a[0] == "selected";
    long slot = 0;
    DWORD value = 0;
    if ((!selected && (!ParseInt(a[0], slot) || slot < 1 || slot > CQuickSlotBar::SLOT_COUNT)) || !ParseId(a[1], value))
        return Answer(false, "malformed");
    const CQuickSlotBar* bar = g_LocalPlayer.pQuickSlotBar.get();
    if (bar == nullptr)
        return Answer(false, "no quick slots");
    const DWORD held = selected ? bar->GetSelectedValue() : bar->values[slot - 1];
    std::string seen = "slots";
    for (const DWORD v : bar->values)
        seen += " " + std::to_string(v);
    seen += ", selected " + std::to_string(bar->bySelected);
    return Answer(held == value, seen);
}

// "weather <type>": 0 none, 1 rain, 2 snow, whose drops or flakes are falling.
ScriptConditionAnswer Weather(const std::vector<std::string>& a)
{
    long wanted = 0;
    if (!ParseInt(a[0], wanted))
        return Answer(false, "malformed");
    const QuorGameEngine::CRainSnow& weather = QuorGameEngine::g_RainSnow;
    const long type = weather.GetType();
    const std::size_t falling = weather.Particles().LiveCount();
    const bool holds = type == wanted && (wanted == QuorGameEngine::CRainSnow::kNone || falling > 0);
    return Answer(holds, "weather " + std::to_string(type) + ", " + std::to_string(falling) + " falling");
}

// "marker <cell x> <cell y>": the click marker is drawn within two cells of that cell (a click
// aimed at a cell's ground picks it a cell or two off).
ScriptConditionAnswer ClickMarker(const std::vector<std::string>& a)
{
    long x = 0, y = 0;
    if (!ParseInt(a[0], x) || !ParseInt(a[1], y))
        return Answer(false, "malformed");
    if (!ClickMarkerShown(MyCharacter()))
        return Answer(false, "no marker");
    const auto cellX = static_cast<long>(g_ClickMarkerDecal.m_fX);
    const auto cellY = static_cast<long>(-g_ClickMarkerDecal.m_fZ);
    const bool near = std::labs(cellX - x) <= 2 && std::labs(cellY - y) <= 2;
    return Answer(near, "marker at cell " + std::to_string(cellX) + " " + std::to_string(cellY));
}

// "drawn <id> <0|1>": the object's model is drawn (1) or hidden, as an effect may hide it (0).
ScriptConditionAnswer ModelDrawn(const std::vector<std::string>& a)
{
    ObjectName name;
    long wanted = 0;
    if (!ParseObject(a[0], name) || !ParseInt(a[1], wanted))
        return Answer(false, "malformed");
    const CCharacter* object = FindObject(name);
    if (object == nullptr)
        return Answer(false, "not registered");
    const long drawn = object->bDrawModel != 0 ? 1 : 0;
    return Answer(drawn == wanted, drawn != 0 ? "drawn" : "not drawn");
}

// "covered <0|1>": the full-screen fade is drawn over the view (1) or the view is clear (0).
ScriptConditionAnswer ScreenCovered(const std::vector<std::string>& a)
{
    long wanted = 0;
    if (!ParseInt(a[0], wanted))
        return Answer(false, "malformed");
    const long covered = g_Fade.fAlpha > 0.0f && g_Fade.bHidden == 0 ? 1 : 0;
    return Answer(covered == wanted, covered != 0 ? "covered, alpha " + std::to_string(g_Fade.fAlpha) : "clear");
}

// "intro <step>": the start-up scene is current at that step: 8 while the loading window's
// minimum time runs, 9 once it is over (the next frame runs the second loading step, which makes
// the server connection, and still draws the window, its fade in ended).
ScriptConditionAnswer IntroStep(const std::vector<std::string>& a)
{
    long wanted = 0;
    if (!ParseInt(a[0], wanted))
        return Answer(false, "malformed");
    if (g_pIntroScene == nullptr || g_nCurScene != SCENE_INTRO)
        return Answer(false, "scene " + std::to_string(g_nCurScene));
    const long step = g_pIntroScene->GetStep();
    return Answer(step == wanted, "step " + std::to_string(step));
}

// "slot <n> <name>": the character select screen shows slot n's character of that name.
ScriptConditionAnswer SelectSlot(const std::vector<std::string>& a)
{
    long slot = 0;
    if (!ParseInt(a[0], slot) || slot < 0 || slot >= kCharSlotCount)
        return Answer(false, "malformed");
    if (g_pCharSelectScene == nullptr || g_nCurScene != SCENE_CHARSELECT)
        return Answer(false, "not on the select screen");
    const CCharacter& model = g_pCharSelectScene->SlotModels[slot];
    if (model.bDrawModel == 0)
        return Answer(false, "no character shown");
    return Answer(model.strName == DecodeWord(a[1]), "shows " + EncodeWord(model.strName));
}

// "under <slot>": a press now picks that slot's character. The select view waits for a pick, and
// the cursor the next frame reads lies, through the view the last frame left, on that slot's
// character and on no later one (the last hit wins). The next frame tests the press against that
// view before it updates the view for its own turn of the camera, so a slow frame's long turn
// cannot move the character away from under the press.
ScriptConditionAnswer UnderCursor(const std::vector<std::string>& a)
{
    long wanted = 0;
    if (!ParseInt(a[0], wanted) || wanted < 0 || wanted >= kCharSlotCount)
        return Answer(false, "malformed");
    CCharSelectScene* scene = g_pCharSelectScene;
    if (scene == nullptr || g_nCurScene != SCENE_CHARSELECT || scene->bWaiting != 0 ||
        scene->Mode() != kCharSelectSelectMode || scene->SlotPicked() != 0 || scene->bIntroSpin != 0)
        return Answer(false, "no pick awaited");
    POINT cursor{QuorGameEngine::QuorInput::g_ptMouse.x, QuorGameEngine::QuorInput::g_ptMouse.y};
    GetCursorPos(&cursor);
    const auto x = static_cast<float>(cursor.x);
    const auto y = static_cast<float>(cursor.y);
    const QuorGameEngine::Vector3 nearPoint = g_GameCamera.ScreenToWorld({x, y, 0.0001f});
    const QuorGameEngine::Vector3 farPoint = g_GameCamera.ScreenToWorld({x, y, 0.9999f});
    long under = -1;
    for (int slot = 0; slot < kCharSlotCount; ++slot) {
        const CCharacter& model = scene->SlotModels[slot];
        if (SlotHoldsCharacter(*scene, slot) && model.bDrawModel != 0 &&
            model.obbWorld.IsIntersect(nearPoint, farPoint))
            under = slot;
    }
    return Answer(under == wanted, under < 0 ? "none" : "slot " + std::to_string(under));
}

// "hover <id>": the object under the mouse.
ScriptConditionAnswer Hover(const std::vector<std::string>& a)
{
    ObjectName name;
    if (!ParseObject(a[0], name))
        return Answer(false, "malformed");
    const CCharacter* hovered = g_pHoverObject;
    if (hovered == nullptr)
        return Answer(false, "nothing");
    if (hovered == FindObject(name))
        return Answer(true, "");
    for (const auto& [key, entry] : g_WorldObjectTable.GetEntries())
        if (entry->pObject == hovered)
            return Answer(false, "hover " + std::to_string(entry->dwId) + ", kind " + std::to_string(hovered->byKind));
    return Answer(false, "hover unregistered");
}

struct StateCondition {
    const char* name;
    int argumentCount;
    std::function<ScriptConditionAnswer(const std::vector<std::string>&)> ask;
};

const std::vector<StateCondition>& StateConditions()
{
    static const std::vector<StateCondition> conditions = {
        {"shown", 1, [](const auto& a) { return WindowShown(a, true); }},
        {"hidden", 1, [](const auto& a) { return WindowShown(a, false); }},
        {"item", 3, ItemInSlot},
        {"ground", 1, GroundItem},
        {"money", 1, Money},
        {"object", 1, [](const auto& a) { return ObjectRegistered(a, true); }},
        {"gone", 1, [](const auto& a) { return ObjectRegistered(a, false); }},
        {"at", 3, ObjectAt},
        {"life", 2, Life},
        {"target", 1, Target},
        {"text", 3, ControlText},
        {"warning", 1, DurabilityWarning},
        {"message", 2, MessageLine},
        {"quest", 2, QuestEntry},
        {"chat", 2, ChatLine},
        {"quick", 2, QuickSlot},
        {"drawn", 2, ModelDrawn},
        {"covered", 1, ScreenCovered},
        {"intro", 1, IntroStep},
        {"slot", 2, SelectSlot},
        {"weather", 1, Weather},
        {"marker", 2, ClickMarker},
        {"hover", 1, Hover},
        {"under", 1, UnderCursor},
        // The character select view hovers that slot's character.
        {"hovered", 1,
         [](const auto& a) {
             long slot = 0;
             if (!ParseInt(a[0], slot))
                 return Answer(false, "malformed");
             const int hovered = g_pCharSelectScene != nullptr ? g_pCharSelectScene->byHoverSlot : -1;
             return Answer(hovered == slot, "slot " + std::to_string(hovered));
         }},
    };
    return conditions;
}

std::string PointText(const QuorGameEngine::Vector3& point)
{
    return std::to_string(static_cast<int>(point.x)) + " " + std::to_string(static_cast<int>(point.y));
}

// QUOR_VIRTUAL_PAD=1: a pad only SDL knows, plugged in before the engine looks for one. Script
// lines "<ms> pad button <n> <0|1>" and "<ms> pad axis <n> <raw value>" move it; what reaches
// its motors is printed.
void InstallScriptPad()
{
    const char* wanted = std::getenv("QUOR_VIRTUAL_PAD");
    if (wanted == nullptr || std::string(wanted) != "1")
        return;
    const bool attached = DInput_AttachScriptPad([](unsigned low, unsigned high) {
        std::fprintf(stderr, "[pad] rumble %u %u\n", low, high);
        std::fflush(stderr);
    });
    if (!attached) {
        std::fprintf(stderr, "input script: no virtual pad\n");
        return;
    }
    Win32_RegisterScriptAction("pad", 3, [](const std::vector<std::string>& arguments) {
        long number = 0, value = 0;
        bool done = false;
        if (ParseInt(arguments[1], number) && ParseInt(arguments[2], value)) {
            if (arguments[0] == "button")
                done = DInput_SetScriptPadButton(static_cast<int>(number), value != 0);
            else if (arguments[0] == "axis")
                done = DInput_SetScriptPadAxis(static_cast<int>(number), static_cast<int>(value));
        }
        if (!done)
            std::fprintf(stderr, "input script: pad %s %s %s: no such input\n", arguments[0].c_str(),
                         arguments[1].c_str(), arguments[2].c_str());
    });
}

} // namespace

ScriptConditionAnswer AskScriptCondition(const std::string& name, const std::vector<std::string>& arguments)
{
    for (const StateCondition& condition : StateConditions())
        if (name == condition.name) {
            if (arguments.size() != static_cast<std::size_t>(condition.argumentCount))
                return Answer(false, "malformed");
            return condition.ask(arguments);
        }
    return Answer(false, "unknown condition " + name);
}

std::string AnswerScriptQuery(const std::string& name, const std::vector<std::string>& arguments)
{
    std::string asked = name;
    for (const std::string& argument : arguments)
        asked += " " + argument;
    if (name == "where" && arguments.size() == 1) {
        ObjectName named;
        const CCharacter* object = ParseObject(arguments[0], named) ? FindObject(named) : nullptr;
        const QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
        if (object == nullptr || camera == nullptr)
            return asked + ": none";
        // The head as the label and the gauges place it: one above the model's top.
        QuorGameEngine::Vector3 head = object->vPos;
        head.y += object->bbLocal.max.y + 1.0f;
        const QuorGameEngine::Vector3 feet = camera->WorldToScreen(object->vPos);
        const QuorGameEngine::Vector3 top = camera->WorldToScreen(head);
        if (feet.z < 0.0f || top.z < 0.0f)
            return asked + ": behind";
        // No screen size yet: no point either.
        for (const float v : {feet.x, feet.y, top.x, top.y})
            if (!std::isfinite(v) || std::fabs(v) > 1e6f)
                return asked + ": none";
        return asked + ": " + PointText(feet) + " " + PointText(top);
    }
    if (name == "rect" && arguments.size() == 2 && arguments[0] == "BUFF_ICON") {
        // The buff icons down the left edge are no toolkit controls: row n's icon place.
        long row = 0;
        const CBuffList* buffs = g_LocalPlayer.pBuffList.get();
        if (buffs == nullptr || !ParseInt(arguments[1], row) || row < 0 || row >= CBuffList::kCapacity)
            return asked + ": none";
        const QuorGameEngine::sRect& icon = buffs->GetIconRect(static_cast<int>(row));
        return asked + ": " + std::to_string(icon.left) + " " + std::to_string(icon.top) + " " +
               std::to_string(icon.right) + " " + std::to_string(icon.bottom);
    }
    if (name == "rect" && arguments.size() == 2) {
        int window = 0;
        long control = 0;
        if (g_pUIManager == nullptr || !ParseWindow(arguments[0], window) || !ParseInt(arguments[1], control) ||
            g_pUIManager->FindFrame(window) == nullptr)
            return asked + ": none";
        // Left unchanged by a control the frame does not have.
        constexpr LONG kNone = -32768;
        RECT rect{kNone, kNone, kNone, kNone};
        g_pUIManager->GetRegionData(window, static_cast<int>(control), rect);
        if (rect.left == kNone)
            return asked + ": none";
        return asked + ": " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
               std::to_string(rect.right) + " " + std::to_string(rect.bottom);
    }
    if (name == "spot" && arguments.size() == 3) {
        long cellX = 0, cellZ = 0, rise = 0;
        const QuorGameEngine::CCamera* camera = QuorGameEngine::g_pCurrentCamera;
        if (!ParseInt(arguments[0], cellX) || !ParseInt(arguments[1], cellZ) || !ParseInt(arguments[2], rise))
            return asked + ": malformed";
        if (camera == nullptr)
            return asked + ": none";
        // The middle of the cell, on the ground as the walks stand on it, raised by `rise` (onto a
        // map object's top).
        const float x = static_cast<float>(cellX) + 0.5f;
        const float z = -(static_cast<float>(cellZ) + 0.5f);
        const QuorGameEngine::Vector3 ground =
            camera->WorldToScreen({x, QuorGameEngine::Map::g_MapRes.GetHeight(x, z) + static_cast<float>(rise), z});
        if (ground.z < 0.0f)
            return asked + ": behind";
        if (!std::isfinite(ground.x) || !std::isfinite(ground.y) || std::fabs(ground.x) > 1e6f ||
            std::fabs(ground.y) > 1e6f)
            return asked + ": none";
        return asked + ": " + PointText(ground);
    }
    return asked + ": malformed";
}

void InstallScriptHooks()
{
    InstallScriptPad();
    Win32_SetScriptCaptureHandler([](const std::string& path) { g_pendingCaptures.push_back(path); });
    for (const StateCondition& condition : StateConditions()) {
        const std::string name = condition.name;
        Win32_RegisterScriptCondition(
            name, condition.argumentCount,
            [name](const std::vector<std::string>& arguments) { return AskScriptCondition(name, arguments).holds; },
            [name](const std::vector<std::string>& arguments) { return AskScriptCondition(name, arguments).seen; });
    }
    for (const auto& [name, count] : {std::pair<const char*, int>{"where", 1}, {"rect", 2}, {"spot", 3}}) {
        const std::string query = name;
        Win32_RegisterScriptAction(query, count, [query](const std::vector<std::string>& arguments) {
            std::fprintf(stderr, "input script: %s\n", AnswerScriptQuery(query, arguments).c_str());
            std::fflush(stderr);
        });
    }
    // "frames <n>": n frames presented since the line was first tested. Input polled once a
    // frame sees a button held across such a wait, however slow the frames run.
    Win32_RegisterScriptCondition(
        "frames", 1,
        [](const std::vector<std::string>& arguments) {
            long frames = 0;
            if (!ParseInt(arguments[0], frames) || frames < 0)
                return false;
            // Only the first waiting line is tested, until it holds (a time-out ends the script).
            if (!g_framesWaiting) {
                g_framesWaiting = true;
                g_framesWaitStart = g_presentedFrames;
            }
            if (g_presentedFrames - g_framesWaitStart < static_cast<unsigned long>(frames))
                return false;
            g_framesWaiting = false;
            return true;
        },
        [](const std::vector<std::string>&) {
            return std::to_string(g_presentedFrames - g_framesWaitStart) + " frames";
        });
}

void SavePendingCapture()
{
    ++g_presentedFrames;
    if (g_pendingCaptures.empty())
        return;
    std::vector<std::string> const paths = std::move(g_pendingCaptures);
    g_pendingCaptures.clear();
    for (const std::string& path : paths)
        SaveCapture(QuorGameEngine::g_pDirect3DDevice, path);
}
