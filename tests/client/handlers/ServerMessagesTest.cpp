// The table of server messages: every constant keeps its opcode, the registration follows the
// table's order and puts each written handler under its opcode, and each message has its name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "handlers/AccountHandlers.h"
#include "handlers/CharacterDataHandlers.h"
#include "handlers/ChatHandlers.h"
#include "handlers/CombatHandlers.h"
#include "handlers/FiveElementsHandlers.h"
#include "handlers/GuildHandlers.h"
#include "handlers/GuildServiceHandlers.h"
#include "handlers/GuildWarHandlers.h"
#include "handlers/ImbueHandlers.h"
#include "handlers/ItemHandlers.h"
#include "handlers/LuckyTagHandlers.h"
#include "handlers/MailHandlers.h"
#include "handlers/ObjectMoveHandlers.h"
#include "handlers/PacketHandlers.h"
#include "handlers/PartyHandlers.h"
#include "handlers/PetHandlers.h"
#include "handlers/QuestHandlers.h"
#include "handlers/RelationHandlers.h"
#include "handlers/ServerMessages.h"
#include "handlers/ShopHandlers.h"
#include "handlers/SpawnHandlers.h"
#include "handlers/StatusHandlers.h"
#include "handlers/StoreHandlers.h"
#include "handlers/TradeHandlers.h"
#include "handlers/WorldEntryHandlers.h"
#include "handlers/WorldStateHandlers.h"
#include "net/PacketDispatch.h"

namespace {

// One row of the expected registration table. Tests match rows to registered entries by position,
// to ServerMessageName by opcode, and to kWritten by handler name.
struct MessageRow {
    // 1-based position in registration order; the rows run 1 to 268 without gaps.
    int row;
    // Every opcode appears exactly once across the table; the first test fails on any repeat.
    WORD opcode;
    // Must equal both ServerMessageName(opcode) and the name the registry reports for the same
    // position.
    const char* name;
    // The handler is kept as text rather than a pointer, so a row can name a handler missing from
    // kWritten; such a row is then expected to be unregistered. Names may repeat: ReturnTrue is
    // used by both no-op rows, OnStashTake, OnStashMove and OnStashResult are reused by item mall
    // rows, and OnRelationList and OnRelationUpdate serve both the friend and relation opcodes.
    const char* handler;
};

// The registration table, in registration order, written out from the protocol's own table: a
// row that changes its value, place or handler shows here.
const MessageRow kTable[] = {
    {1, 0x4402, "SC_LOGIN", "OnLogin"},
    {2, 0x4408, "SC_CHANNEL_ENTER", "OnChannelEnter"},
    {3, 0x4404, "SC_SERVER_LIST", "OnServerList"},
    {4, 0x4406, "SC_CHANNEL_STATUS", "OnChannelStatus"},
    {5, 0x440A, "SC_CHARACTER_LIST", "OnCharacterList"},
    {6, 0x4430, "SC_NOOP_4430", "ReturnTrue"},
    {7, 0x440C, "SC_CHARACTER_CREATE", "OnCharacterCreate"},
    {8, 0x4426, "SC_CHARACTER_DELETE", "OnCharacterDelete"},
    {9, 0x4414, "SC_CHARACTER_INFO", "OnCharacterInfo"},
    {10, 0x4438, "SC_MAP_INFO", "OnMapInfo"},
    {11, 0x441A, "SC_SKILL_LIST", "OnSkillList"},
    {12, 0x441C, "SC_SKILL_LEARNED_LIST", "OnSkillLearnedList"},
    {13, 0x441D, "SC_SKILL_LEARNED_LIST2", "OnSkillLearnedList2"},
    {14, 0x4418, "SC_ITEM_LIST", "OnItemList"},
    {15, 0x4436, "SC_MAP_LOADED", "OnMapLoaded"},
    {16, 0x4410, "SC_PLAYER_INFO", "OnPlayerInfo"},
    {17, 0x4412, "SC_PLAYER_INFO_LIST", "OnPlayerInfoList"},
    {18, 0x442E, "SC_QUICKSLOT_LIST", "OnQuickslotList"},
    {19, 0x4432, "SC_QUICKSLOT_SET", "OnQuickslotSet"},
    {20, 0x4440, "SC_PASSWORD_CHANGE", "OnPasswordChange"},
    {21, 0x4302, "SC_ENTER_WORLD", "OnEnterWorld"},
    {22, 0x4304, "SC_LOGOUT", "OnLogout"},
    {23, 0x4312, "SC_VIEW_LIST", "OnViewList"},
    {24, 0x4306, "SC_MAP_ENTER", "OnMapEnter"},
    {25, 0x4308, "SC_PORTAL_ENTER", "OnPortalEnter"},
    {26, 0x430A, "SC_APPEAR_EFFECT", "OnAppearEffect"},
    {27, 0x430C, "SC_MOVE", "OnMove"},
    {28, 0x430E, "SC_MOVE_UPDATE", "OnMoveUpdate"},
    {29, 0x4310, "SC_STOP", "OnStop"},
    {30, 0x4316, "SC_POSITION_FIX", "OnPositionFix"},
    {31, 0x431B, "SC_WARP", "OnWarp"},
    {32, 0x431D, "SC_WARP_SPECIAL", "OnWarpSpecial"},
    {33, 0x4002, "SC_PLAYER_DEATH", "OnPlayerDeath"},
    {34, 0x4004, "SC_ATTACK_BEGIN", "OnAttackBegin"},
    {35, 0x4006, "SC_ATTACK_HIT", "OnAttackHit"},
    {36, 0x400C, "SC_IGNORED_400C", "OnIgnored400C"},
    {37, 0x400E, "SC_IGNORED_400E", "OnIgnored400E"},
    {38, 0x4010, "SC_IGNORED_4010", "OnIgnored4010"},
    {39, 0x4012, "SC_IGNORED_4012", "OnIgnored4012"},
    {40, 0x401E, "SC_STAT_RAISE", "OnStatRaise"},
    {41, 0x4024, "SC_SKILL_LEARN", "OnSkillLearn"},
    {42, 0x4018, "SC_QUICKSLOT_USE", "OnQuickslotUse"},
    {43, 0x4008, "SC_ATTACK_APPROACH", "OnAttackApproach"},
    {44, 0x400A, "SC_HIT", "OnHit"},
    {45, 0x4014, "SC_SKILL_BEGIN", "OnSkillBegin"},
    {46, 0x4016, "SC_SKILL_HIT", "OnSkillHit"},
    {47, 0x402C, "SC_BUFF_ADD", "OnBuffAdd"},
    {48, 0x402E, "SC_BUFF_REMOVE", "OnBuffRemove"},
    {49, 0x4030, "SC_BUFF_LIST", "OnBuffList"},
    {50, 0x4032, "SC_BUFF_LIST_MULTI", "OnBuffListMulti"},
    {51, 0x4034, "SC_MONSTER_EFFECT", "OnMonsterEffect"},
    {52, 0x4036, "SC_LEVEL_UP_EFFECT", "OnLevelUpEffect"},
    {53, 0x3738, "SC_PARTY_FIGHT_REQUEST", "OnPartyFightRequest"},
    {54, 0x373A, "SC_PARTY_FIGHT_START", "OnPartyFightStart"},
    {55, 0x373C, "SC_PARTY_FIGHT_RESULT", "OnPartyFightResult"},
    {56, 0x3508, "SC_OBJECT_MOVE", "OnObjectMove"},
    {57, 0x350A, "SC_OBJECT_CHASE", "OnObjectChase"},
    {58, 0x350C, "SC_OBJECT_STOP", "OnObjectStop"},
    {59, 0x3502, "SC_PET_WARP", "OnPetWarp"},
    {60, 0x3506, "SC_OBJECT_REMOVE", "OnObjectRemove"},
    {61, 0x352C, "SC_MONSTER_INFO", "OnMonsterInfo"},
    {62, 0x3510, "SC_PET_ACTION", "OnPetAction"},
    {63, 0x352E, "SC_MONSTER_INFO_LIST", "OnMonsterInfoList"},
    {64, 0x3532, "SC_NPC_INFO_LIST", "OnNpcInfoList"},
    {65, 0x3530, "SC_NPC_INFO", "OnNpcInfo"},
    {66, 0x3534, "SC_NPC_SHOP", "OnNpcShop"},
    {67, 0x3538, "SC_PET_INFO", "OnPetInfo"},
    {68, 0x353C, "SC_PET_INFO_LIST", "OnPetInfoList"},
    {69, 0x353E, "SC_PET_DATA", "OnPetData"},
    {70, 0x351E, "SC_PET_UPDATE", "OnPetUpdate"},
    {71, 0x3512, "SC_PET_TAME", "OnPetTame"},
    {72, 0x3536, "SC_OBJECT_STATUS", "OnObjectStatus"},
    {73, 0x3540, "SC_PET_RENAME", "OnPetRename"},
    {74, 0x3542, "SC_PET_LEVEL_UP", "OnPetLevelUp"},
    {75, 0x3544, "SC_PET_EXP", "OnPetExp"},
    {76, 0x3546, "SC_PET_STATUS", "OnPetStatus"},
    {77, 0x3548, "SC_PET_SEAL", "OnPetSeal"},
    {78, 0x354A, "SC_PET_UNSEAL", "OnPetUnseal"},
    {79, 0x354C, "SC_PET_WILDNESS", "OnPetWildness"},
    {80, 0x354E, "SC_PET_EVOLVE", "OnPetEvolve"},
    {81, 0x355E, "SC_PET_SACK_LIST", "OnPetSackList"},
    {82, 0x3550, "SC_PET_SACK_EQUIP", "OnPetSackEquip"},
    {83, 0x3552, "SC_PET_SACK_REMOVE", "OnPetSackRemove"},
    {84, 0x3554, "SC_PET_SACK_MOVE", "OnPetSackMove"},
    {85, 0x355A, "SC_PET_PICKUP", "OnPetPickup"},
    {86, 0x355C, "SC_PET_SACK_DROP", "OnPetSackDrop"},
    {87, 0x3556, "SC_PET_SACK_ITEM", "OnPetSackItem"},
    {88, 0x3558, "SC_PET_ITEM_REMOVE", "OnPetItemRemove"},
    {89, 0x3560, "SC_PET_ADD", "OnPetAdd"},
    {90, 0x3561, "SC_PET_LIST", "OnPetList"},
    {91, 0x3563, "SC_PET_REJUVENATE", "OnPetRejuvenate"},
    {92, 0x3565, "SC_PET_TRADE_REQUEST", "OnPetTradeRequest"},
    {93, 0x3566, "SC_PET_TRADE_OFFER", "OnPetTradeOffer"},
    {94, 0x3568, "SC_PET_TRADE", "OnPetTrade"},
    {95, 0x3B3F, "SC_GAIN", "OnGain"},
    {96, 0x3B36, "SC_NOOP_3B36", "ReturnTrue"},
    {97, 0x3B13, "SC_MONEY", "OnMoney"},
    {98, 0x3B02, "SC_STATUS", "OnStatus"},
    {99, 0x3B0D, "SC_LIFE_MANA", "OnLifeMana"},
    {100, 0x3B10, "SC_EXP_GAIN", "OnExpGain"},
    {101, 0x4416, "SC_NOTORIETY", "OnNotoriety"},
    {102, 0x3B47, "SC_PARTY_INVITE", "OnPartyInvite"},
    {103, 0x3B49, "SC_PARTY_CREATE", "OnPartyCreate"},
    {104, 0x3B4D, "SC_PARTY_JOIN", "OnPartyJoin"},
    {105, 0x3B57, "SC_PARTY_MEMBER_ADD", "OnPartyMemberAdd"},
    {106, 0x3B4B, "SC_RELATION_PARTY_INVITE", "OnRelationPartyInvite"},
    {107, 0x3B4F, "SC_PARTY_LEAVE", "OnPartyLeave"},
    {108, 0x3B55, "SC_PARTY_MEMBER_STATUS", "OnPartyMemberStatus"},
    {109, 0x3B59, "SC_PARTY_LEADER", "OnPartyLeader"},
    {110, 0x3B51, "SC_PARTY_DISBAND", "OnPartyDisband"},
    {111, 0x3B53, "SC_PARTY_EXPEL", "OnPartyExpel"},
    {112, 0x3B5D, "SC_FRIEND_REQUEST", "OnFriendRequest"},
    {113, 0x3B5F, "SC_FRIEND_ADD", "OnFriendAdd"},
    {114, 0x3B63, "SC_FRIEND_REMOVE", "OnFriendRemove"},
    {115, 0x3B61, "SC_FRIEND_LIST", "OnRelationList"},
    {116, 0x3B64, "SC_FRIEND_UPDATE", "OnRelationUpdate"},
    {117, 0x3B6D, "SC_MEMBER_POSITION", "OnMemberPosition"},
    {118, 0x3B20, "SC_PET_SPAWN", "OnPetSpawn"},
    {119, 0x3B6E, "SC_FIVE_ELEMENTS_VALUE", "OnFiveElementsValue"},
    {120, 0x3B71, "SC_FIVE_ELEMENTS_TRAIN", "OnFiveElementsTrain"},
    {121, 0x3B73, "SC_FIVE_ELEMENTS_USE", "OnFiveElementsUse"},
    {122, 0x3B75, "SC_PARTY_DISTRIBUTION", "OnPartyDistribution"},
    {123, 0x3B77, "SC_FIVE_ELEMENTS_POINTS", "OnFiveElementsPoints"},
    {124, 0x3B79, "SC_FIVE_ELEMENTS_RELEASE", "OnFiveElementsRelease"},
    {125, 0x420C, "SC_GROUND_ITEM_DROP", "OnGroundItemDrop"},
    {126, 0x4206, "SC_GROUND_ITEM_REMOVE", "OnGroundItemRemove"},
    {127, 0x423C, "SC_GROUND_ITEM_INFO", "OnGroundItemInfo"},
    {128, 0x423E, "SC_GROUND_ITEM_INFO_LIST", "OnGroundItemInfoList"},
    {129, 0x420E, "SC_ITEM_MOVE", "OnItemMove"},
    {130, 0x4208, "SC_ITEM_BROKEN", "OnItemBroken"},
    {131, 0x4207, "SC_GROUND_ITEM_REMOVE_LIST", "OnGroundItemRemoveList"},
    {132, 0x420A, "SC_ITEM_ADD", "OnItemAdd"},
    {133, 0x421E, "SC_SKILL_BOOK", "OnSkillBook"},
    {134, 0x4216, "SC_ITEM_COUNT", "OnItemCount"},
    {135, 0x4224, "SC_ITEM_DURABILITY", "OnItemDurability"},
    {136, 0x4229, "SC_ITEM_REPAIR", "OnItemRepair"},
    {137, 0x4242, "SC_IMBUE_PUT", "OnImbuePut"},
    {138, 0x4244, "SC_IMBUE", "OnImbue"},
    {139, 0x4246, "SC_ITEM_REFRESH", "OnItemRefresh"},
    {140, 0x4202, "SC_ITEM_PICKUP", "OnItemPickup"},
    {141, 0x421C, "SC_ITEM_USE_ON", "OnItemUseOn"},
    {142, 0x4248, "SC_ITEM_REPAIR_BY_ITEM", "OnItemRepairByItem"},
    {143, 0x424A, "SC_RECALL_POINT_SET", "OnRecallPointSet"},
    {144, 0x424C, "SC_MONEY_BAG", "OnMoneyBag"},
    {145, 0x424E, "SC_MAIL_LIST", "OnMailList"},
    {146, 0x4250, "SC_MAIL_SEND", "OnMailSend"},
    {147, 0x4252, "SC_MAIL_ARRIVED", "OnMailArrived"},
    {148, 0x4254, "SC_MAIL_READ", "OnMailRead"},
    {149, 0x4256, "SC_MAIL_DELETE", "OnMailDelete"},
    {150, 0x4257, "SC_DURABILITY_WARNING", "OnDurabilityWarning"},
    {151, 0x4258, "SC_PET_ITEM", "OnPetItem"},
    {152, 0x425A, "SC_COMBINE", "OnCombine"},
    {153, 0x425C, "SC_COMBINE_KIND25", "OnCombineKind25"},
    {154, 0x425E, "SC_GATHER_RESULT", "OnGatherResult"},
    {155, 0x4260, "SC_COMBINE_MODE", "OnCombineMode"},
    {156, 0x4262, "SC_ITEM_RECOVER", "OnItemRecover"},
    {157, 0x4264, "SC_COMBINE_EVENT", "OnCombineEvent"},
    {158, 0x4266, "SC_COMBINE_KIND18", "OnCombineKind18"},
    {159, 0x426C, "SC_COMBINE_SPECIAL", "OnCombineSpecial"},
    {160, 0x4268, "SC_GATHER_POCKET", "OnGatherPocket"},
    {161, 0x426A, "SC_ITEM_EXTRACT", "OnItemExtract"},
    {162, 0x4271, "SC_SPECIAL_ITEM_REFUSED", "OnSpecialItemRefused"},
    {163, 0x4317, "SC_TIMED_BUFF_TIME", "OnTimedBuffTime"},
    {164, 0x4318, "SC_TIMED_BUFF_ADD", "OnTimedBuffAdd"},
    {165, 0x4319, "SC_TIMED_BUFF_REMOVE", "OnTimedBuffRemove"},
    {166, 0x3F0A, "SC_LOOK_EQUIP", "OnLookEquip"},
    {167, 0x3F0C, "SC_LOOK_CHANGE", "OnLookChange"},
    {168, 0x3F0E, "SC_LOOK_UNEQUIP", "OnLookUnequip"},
    {169, 0x3F04, "SC_ACTION", "OnAction"},
    {170, 0x3F10, "SC_ALIGNMENT", "OnAlignment"},
    {171, 0x3D31, "SC_NPC_BUY", "OnNpcBuy"},
    {172, 0x3D59, "SC_NPC_SELL", "OnNpcSell"},
    {173, 0x3D92, "SC_TRADE_REQUEST", "OnTradeRequest"},
    {174, 0x3D94, "SC_TRADE_START", "OnTradeStart"},
    {175, 0x3D96, "SC_TRADE_ADD_ITEM", "OnTradeAddItem"},
    {176, 0x3D98, "SC_TRADE_REMOVE_ITEM", "OnTradeRemoveItem"},
    {177, 0x3D9A, "SC_TRADE_ACTION", "OnTradeAction"},
    {178, 0x3D9C, "SC_TRADE_COMPLETE", "OnTradeComplete"},
    {179, 0x3DAA, "SC_TRADE_MONEY_ADD", "OnTradeMoneyAdd"},
    {180, 0x3DAC, "SC_TRADE_MONEY_REMOVE", "OnTradeMoneyRemove"},
    {181, 0x3D9E, "SC_STASH_OPEN", "OnStashOpen"},
    {182, 0x3DA0, "SC_STASH_FEE", "OnStashFee"},
    {183, 0x3DA2, "SC_STASH_RESULT", "OnStashResult"},
    {184, 0x3DA4, "SC_STASH_PUT", "OnStashPut"},
    {185, 0x3DA6, "SC_STASH_TAKE", "OnStashTake"},
    {186, 0x3DA8, "SC_STASH_MOVE", "OnStashMove"},
    {187, 0x3D5B, "SC_ITEM_MALL_OPEN", "OnItemMallOpen"},
    {188, 0x3D5D, "SC_ITEM_MALL_TAKE", "OnStashTake"},
    {189, 0x3D5F, "SC_ITEM_MALL_MOVE", "OnStashMove"},
    {190, 0x3D61, "SC_ITEM_MALL_ADD", "OnItemMallAdd"},
    {191, 0x3D63, "SC_ITEM_MALL_RESULT", "OnStashResult"},
    {192, 0x3DAE, "SC_LUCKY_TAG_BUY", "OnLuckyTagBuy"},
    {193, 0x3DB0, "SC_LUCKY_TAG_PRIZE", "OnLuckyTagPrize"},
    {194, 0x3DB2, "SC_LUCKY_TAG_RESULTS", "OnLuckyTagResults"},
    {195, 0x3DB6, "SC_LUCKY_TAG_CLAIM", "OnLuckyTagClaim"},
    {196, 0x3DB4, "SC_LUCKY_TAG_CHECK", "OnLuckyTagCheck"},
    {197, 0x3DB7, "SC_LUCKY_TAG_DRAW", "OnLuckyTagDraw"},
    {198, 0x3DB9, "SC_ITEM_CHOICE", "OnItemChoice"},
    {199, 0x3DBB, "SC_SELLING_TAG", "OnSellingTag"},
    {200, 0x3DBD, "SC_CHEST_COMBAT_RESULT", "OnChestCombatResult"},
    {201, 0x4101, "SC_GAME_TIME", "OnGameTime"},
    {202, 0x4102, "SC_WEATHER", "OnWeather"},
    {203, 0x3A1A, "SC_GUILD_CREATE", "OnGuildCreate"},
    {204, 0x3A1C, "SC_GUILD_CLOSE", "OnGuildClose"},
    {205, 0x3A2B, "SC_GUILD_JOIN", "OnGuildJoin"},
    {206, 0x3A2D, "SC_GUILD_JOIN_RESULT", "OnGuildJoinResult"},
    {207, 0x3A2F, "SC_GUILD_LEAVE", "OnGuildLeave"},
    {208, 0x3A37, "SC_GUILD_MEMBER_INFO", "OnGuildMemberInfo"},
    {209, 0x3A3F, "SC_GUILD_MEMBER", "OnGuildMember"},
    {210, 0x3A35, "SC_GUILD_INFO", "OnGuildInfo"},
    {211, 0x3A31, "SC_GUILD_SET_POSITION", "OnGuildSetPosition"},
    {212, 0x3A3B, "SC_GUILD_DETAIL", "OnGuildDetail"},
    {213, 0x3A39, "SC_GUILD_CHAT", "OnGuildChat"},
    {214, 0x3A3D, "SC_GUILD_SET_NICKNAME", "OnGuildSetNickname"},
    {215, 0x3A45, "SC_GUILD_FAME_RAISE", "OnGuildFameRaise"},
    {216, 0x3A53, "SC_GUILD_FAME_QUERY", "OnGuildFameQuery"},
    {217, 0x3A54, "SC_GUILD_FAME", "OnGuildFame"},
    {218, 0x3A47, "SC_GUILD_MONUMENT_BUY", "OnGuildMonumentBuy"},
    {219, 0x3A49, "SC_GUILD_BOARD_LIST", "OnGuildBoardList"},
    {220, 0x3A4B, "SC_GUILD_BOARD_READ", "OnGuildBoardRead"},
    {221, 0x3A4D, "SC_GUILD_BOARD_WRITE", "OnGuildBoardWrite"},
    {222, 0x3A4F, "SC_GUILD_BOARD_DELETE", "OnGuildBoardDelete"},
    {223, 0x3A51, "SC_GUILD_MONUMENT_GIVE_UP", "OnGuildMonumentGiveUp"},
    {224, 0x3A5E, "SC_GUILD_NOTICE", "OnGuildNotice"},
    {225, 0x3A60, "SC_GUILD_MARK_SET", "OnGuildMarkSet"},
    {226, 0x3A61, "SC_GUILD_MARK", "OnGuildMark"},
    {227, 0x3A63, "SC_GUILD_MARK_GET", "OnGuildMarkGet"},
    {228, 0x3A65, "SC_GUILD_FUND_WITHDRAW", "OnGuildFundWithdraw"},
    {229, 0x3A41, "SC_RELATION_REQUEST", "OnRelationRequest"},
    {230, 0x3A43, "SC_RELATION_END", "OnRelationEnd"},
    {231, 0x3A56, "SC_RELATION_LIST", "OnRelationList"},
    {232, 0x3A58, "SC_RELATION_ADD", "OnRelationAdd"},
    {233, 0x3A5A, "SC_RELATION_REMOVE", "OnRelationRemove"},
    {234, 0x3A5C, "SC_RELATION_UPDATE", "OnRelationUpdate"},
    {235, 0x3A67, "SC_RELATION_GIVE_ITEM", "OnRelationGiveItem"},
    {236, 0x3202, "SC_QUEST_UPDATE", "OnQuestUpdate"},
    {237, 0x3204, "SC_QUEST_LIST", "OnQuestList"},
    {238, 0x3206, "SC_QUEST_BEGIN", "OnQuestBegin"},
    {239, 0x3208, "SC_QUEST_END", "OnQuestEnd"},
    {240, 0x320A, "SC_QUEST_DELETE", "OnQuestDelete"},
    {241, 0x3715, "SC_GUILD_WAR_NPC_LIST", "OnGuildWarNpcList"},
    {242, 0x3716, "SC_GUILD_WAR_EFFECT", "OnGuildWarEffect"},
    {243, 0x3718, "SC_GUILD_WAR_QUERY", "OnGuildWarQuery"},
    {244, 0x371A, "SC_GUILD_WAR_REQUEST", "OnGuildWarRequest"},
    {245, 0x371B, "SC_GUILD_WAR_NOTICE", "OnGuildWarNotice"},
    {246, 0x371D, "SC_STRONGEST_GUILD_WAR_APPLY", "OnStrongestGuildWarApply"},
    {247, 0x371F, "SC_STRONGEST_GUILD_WAR_NOTICE", "OnStrongestGuildWarNotice"},
    {248, 0x3721, "SC_STRONGEST_GUILD_WAR_SCORE", "OnStrongestGuildWarScore"},
    {249, 0x3902, "SC_OPTIONS_SAVE", "OnOptionsSave"},
    {250, 0x3904, "SC_OPTIONS_LOAD", "OnOptionsLoad"},
    {251, 0x3E02, "SC_CHAT", "OnChat"},
    {252, 0x3E08, "SC_DISCONNECT_NOTICE", "OnDisconnectNotice"},
    {253, 0x3723, "SC_GUILD_WAR_ENEMY", "OnGuildWarEnemy"},
    {254, 0x3725, "SC_STRONGEST_GUILD_WAR_REWARD", "OnStrongestGuildWarReward"},
    {255, 0x3101, "SC_STORE_SETUP", "OnStoreSetup"},
    {256, 0x3103, "SC_STORE_SET_PHRASE", "OnStoreSetPhrase"},
    {257, 0x3105, "SC_STORE_ADD_ITEM", "OnStoreAddItem"},
    {258, 0x3107, "SC_STORE_SET_PRICE", "OnStoreSetPrice"},
    {259, 0x3109, "SC_STORE_REMOVE_ITEM", "OnStoreRemoveItem"},
    {260, 0x310B, "SC_STORE_OPEN", "OnStoreOpen"},
    {261, 0x310D, "SC_STORE_WITHDRAW", "OnStoreWithdraw"},
    {262, 0x310F, "SC_STORE_VIEW", "OnStoreView"},
    {263, 0x3111, "SC_STORE_BUY", "OnStoreBuy"},
    {264, 0x3112, "SC_STORE_ITEM_ADD", "OnStoreItemAdd"},
    {265, 0x3113, "SC_STORE_ITEM_REMOVE", "OnStoreItemRemove"},
    {266, 0x3114, "SC_STORE_SALES", "OnStoreSales"},
    {267, 0x426E, "SC_COMBINE_KIND29", "OnCombineKind29"},
    {268, 0x4270, "SC_REBIRTH", "OnRebirth"},
};

// The handlers written so far; every row naming one of them is registered. Each later handler
// file adds its functions here.
const std::map<std::string, PacketHandler> kWritten = {
    {"OnChannelEnter", OnChannelEnter},
    {"OnChannelStatus", OnChannelStatus},
    {"OnCharacterCreate", OnCharacterCreate},
    {"OnCharacterDelete", OnCharacterDelete},
    {"OnCharacterInfo", OnCharacterInfo},
    {"OnCharacterList", OnCharacterList},
    {"OnEnterWorld", OnEnterWorld},
    {"OnItemList", OnItemList},
    {"OnLogin", OnLogin},
    {"OnLogout", OnLogout},
    {"OnMapEnter", OnMapEnter},
    {"OnMapInfo", OnMapInfo},
    {"OnMapLoaded", OnMapLoaded},
    {"OnNotoriety", OnNotoriety},
    {"OnOptionsLoad", OnOptionsLoad},
    {"OnOptionsSave", OnOptionsSave},
    {"OnPasswordChange", OnPasswordChange},
    {"OnPortalEnter", OnPortalEnter},
    {"OnQuickslotList", OnQuickslotList},
    {"OnQuickslotSet", OnQuickslotSet},
    {"OnServerList", OnServerList},
    {"OnWarp", OnWarp},
    {"OnWarpSpecial", OnWarpSpecial},
    {"OnSkillLearnedList", OnSkillLearnedList},
    {"OnSkillLearnedList2", OnSkillLearnedList2},
    {"OnSkillList", OnSkillList},
    {"OnAppearEffect", OnAppearEffect},
    {"OnGameTime", OnGameTime},
    {"OnMove", OnMove},
    {"OnMoveUpdate", OnMoveUpdate},
    {"OnPositionFix", OnPositionFix},
    {"OnStop", OnStop},
    {"OnTimedBuffAdd", OnTimedBuffAdd},
    {"OnTimedBuffRemove", OnTimedBuffRemove},
    {"OnTimedBuffTime", OnTimedBuffTime},
    {"OnViewList", OnViewList},
    {"OnWeather", OnWeather},
    {"OnMonsterInfo", OnMonsterInfo},
    {"OnMonsterInfoList", OnMonsterInfoList},
    {"OnNpcInfo", OnNpcInfo},
    {"OnNpcInfoList", OnNpcInfoList},
    {"OnPetInfo", OnPetInfo},
    {"OnPetInfoList", OnPetInfoList},
    {"OnPetLevelUp", OnPetLevelUp},
    {"OnPetExp", OnPetExp},
    {"OnPetWildness", OnPetWildness},
    {"OnPetRename", OnPetRename},
    {"OnPetPickup", OnPetPickup},
    {"OnPetUpdate", OnPetUpdate},
    {"OnPetSeal", OnPetSeal},
    {"OnPetTrade", OnPetTrade},
    {"OnPetTame", OnPetTame},
    {"OnPetData", OnPetData},
    {"OnPetUnseal", OnPetUnseal},
    {"OnPetRejuvenate", OnPetRejuvenate},
    {"OnPetAdd", OnPetAdd},
    {"OnPetStatus", OnPetStatus},
    {"OnPetEvolve", OnPetEvolve},
    {"OnPetSackList", OnPetSackList},
    {"OnPetSackItem", OnPetSackItem},
    {"OnPetItemRemove", OnPetItemRemove},
    {"OnPetSackEquip", OnPetSackEquip},
    {"OnPetSackRemove", OnPetSackRemove},
    {"OnPetSackMove", OnPetSackMove},
    {"OnPetSackDrop", OnPetSackDrop},
    {"OnPetList", OnPetList},
    {"OnPetTradeRequest", OnPetTradeRequest},
    {"OnPetTradeOffer", OnPetTradeOffer},
    {"OnPlayerInfo", OnPlayerInfo},
    {"OnPlayerInfoList", OnPlayerInfoList},
    {"ReturnTrue", ReturnTrue},
    {"OnAttackApproach", OnAttackApproach},
    {"OnAction", OnAction},
    {"OnAlignment", OnAlignment},
    {"OnLookChange", OnLookChange},
    {"OnLookEquip", OnLookEquip},
    {"OnLookUnequip", OnLookUnequip},
    {"OnMonsterEffect", OnMonsterEffect},
    {"OnAttackBegin", OnAttackBegin},
    {"OnBuffAdd", OnBuffAdd},
    {"OnBuffList", OnBuffList},
    {"OnBuffListMulti", OnBuffListMulti},
    {"OnBuffRemove", OnBuffRemove},
    {"OnSkillBegin", OnSkillBegin},
    {"OnAttackHit", OnAttackHit},
    {"OnHit", OnHit},
    {"OnSkillHit", OnSkillHit},
    {"OnIgnored400C", OnIgnored400C},
    {"OnIgnored400E", OnIgnored400E},
    {"OnIgnored4010", OnIgnored4010},
    {"OnIgnored4012", OnIgnored4012},
    {"OnLevelUpEffect", OnLevelUpEffect},
    {"OnPlayerDeath", OnPlayerDeath},
    {"OnQuickslotUse", OnQuickslotUse},
    {"OnSkillLearn", OnSkillLearn},
    {"OnStatRaise", OnStatRaise},
    {"OnStatus", OnStatus},
    {"OnLifeMana", OnLifeMana},
    {"OnExpGain", OnExpGain},
    {"OnMoney", OnMoney},
    {"OnGain", OnGain},
    {"OnPetSpawn", OnPetSpawn},
    {"OnObjectMove", OnObjectMove},
    {"OnObjectChase", OnObjectChase},
    {"OnObjectStop", OnObjectStop},
    {"OnPetWarp", OnPetWarp},
    {"OnObjectRemove", OnObjectRemove},
    {"OnObjectStatus", OnObjectStatus},
    {"OnPetAction", OnPetAction},
    {"OnNpcShop", OnNpcShop},
    {"OnFiveElementsValue", OnFiveElementsValue},
    {"OnFiveElementsTrain", OnFiveElementsTrain},
    {"OnFiveElementsUse", OnFiveElementsUse},
    {"OnFiveElementsPoints", OnFiveElementsPoints},
    {"OnFiveElementsRelease", OnFiveElementsRelease},
    {"OnGuildCreate", OnGuildCreate},
    {"OnGuildClose", OnGuildClose},
    {"OnGuildJoin", OnGuildJoin},
    {"OnGuildJoinResult", OnGuildJoinResult},
    {"OnGuildLeave", OnGuildLeave},
    {"OnGuildSetPosition", OnGuildSetPosition},
    {"OnGuildInfo", OnGuildInfo},
    {"OnGuildMemberInfo", OnGuildMemberInfo},
    {"OnGuildSetNickname", OnGuildSetNickname},
    {"OnGuildMember", OnGuildMember},
    {"OnGuildChat", OnGuildChat},
    {"OnGuildNotice", OnGuildNotice},
    {"OnGuildDetail", OnGuildDetail},
    {"OnGuildFameRaise", OnGuildFameRaise},
    {"OnGuildFameQuery", OnGuildFameQuery},
    {"OnGuildFame", OnGuildFame},
    {"OnGuildMonumentBuy", OnGuildMonumentBuy},
    {"OnGuildMonumentGiveUp", OnGuildMonumentGiveUp},
    {"OnGuildFundWithdraw", OnGuildFundWithdraw},
    {"OnGuildMarkSet", OnGuildMarkSet},
    {"OnGuildMark", OnGuildMark},
    {"OnGuildMarkGet", OnGuildMarkGet},
    {"OnGuildBoardWrite", OnGuildBoardWrite},
    {"OnGuildBoardDelete", OnGuildBoardDelete},
    {"OnGuildBoardList", OnGuildBoardList},
    {"OnGuildBoardRead", OnGuildBoardRead},
    {"OnGroundItemDrop", OnGroundItemDrop},
    {"OnGroundItemInfo", OnGroundItemInfo},
    {"OnGroundItemInfoList", OnGroundItemInfoList},
    {"OnItemPickup", OnItemPickup},
    {"OnGroundItemRemove", OnGroundItemRemove},
    {"OnGroundItemRemoveList", OnGroundItemRemoveList},
    {"OnItemBroken", OnItemBroken},
    {"OnItemAdd", OnItemAdd},
    {"OnItemMove", OnItemMove},
    {"OnItemCount", OnItemCount},
    {"OnItemUseOn", OnItemUseOn},
    {"OnSkillBook", OnSkillBook},
    {"OnItemDurability", OnItemDurability},
    {"OnItemRepair", OnItemRepair},
    {"OnItemRefresh", OnItemRefresh},
    {"OnItemRepairByItem", OnItemRepairByItem},
    {"OnRecallPointSet", OnRecallPointSet},
    {"OnMoneyBag", OnMoneyBag},
    {"OnMailList", OnMailList},
    {"OnMailSend", OnMailSend},
    {"OnMailArrived", OnMailArrived},
    {"OnMailRead", OnMailRead},
    {"OnMailDelete", OnMailDelete},
    {"OnDurabilityWarning", OnDurabilityWarning},
    {"OnGatherResult", OnGatherResult},
    {"OnItemRecover", OnItemRecover},
    {"OnSpecialItemRefused", OnSpecialItemRefused},
    {"OnPetItem", OnPetItem},
    {"OnGatherPocket", OnGatherPocket},
    {"OnItemExtract", OnItemExtract},
    {"OnRebirth", OnRebirth},
    {"OnPartyInvite", OnPartyInvite},
    {"OnPartyCreate", OnPartyCreate},
    {"OnRelationPartyInvite", OnRelationPartyInvite},
    {"OnPartyJoin", OnPartyJoin},
    {"OnPartyLeave", OnPartyLeave},
    {"OnPartyDisband", OnPartyDisband},
    {"OnPartyExpel", OnPartyExpel},
    {"OnPartyMemberStatus", OnPartyMemberStatus},
    {"OnPartyMemberAdd", OnPartyMemberAdd},
    {"OnPartyLeader", OnPartyLeader},
    {"OnFriendRequest", OnFriendRequest},
    {"OnFriendAdd", OnFriendAdd},
    {"OnRelationList", OnRelationList},
    {"OnFriendRemove", OnFriendRemove},
    {"OnRelationUpdate", OnRelationUpdate},
    {"OnMemberPosition", OnMemberPosition},
    {"OnPartyDistribution", OnPartyDistribution},
    {"OnChat", OnChat},
    {"OnDisconnectNotice", OnDisconnectNotice},
    {"OnNpcBuy", OnNpcBuy},
    {"OnNpcSell", OnNpcSell},
    {"OnStashOpen", OnStashOpen},
    {"OnStashFee", OnStashFee},
    {"OnStashResult", OnStashResult},
    {"OnStashPut", OnStashPut},
    {"OnStashTake", OnStashTake},
    {"OnStashMove", OnStashMove},
    {"OnItemMallOpen", OnItemMallOpen},
    {"OnItemMallAdd", OnItemMallAdd},
    {"OnItemChoice", OnItemChoice},
    {"OnTradeRequest", OnTradeRequest},
    {"OnTradeStart", OnTradeStart},
    {"OnTradeAddItem", OnTradeAddItem},
    {"OnTradeRemoveItem", OnTradeRemoveItem},
    {"OnTradeAction", OnTradeAction},
    {"OnTradeComplete", OnTradeComplete},
    {"OnTradeMoneyAdd", OnTradeMoneyAdd},
    {"OnTradeMoneyRemove", OnTradeMoneyRemove},
    {"OnSellingTag", OnSellingTag},
    {"OnStoreSetup", OnStoreSetup},
    {"OnStoreSetPhrase", OnStoreSetPhrase},
    {"OnStoreAddItem", OnStoreAddItem},
    {"OnStoreSetPrice", OnStoreSetPrice},
    {"OnStoreRemoveItem", OnStoreRemoveItem},
    {"OnStoreOpen", OnStoreOpen},
    {"OnStoreWithdraw", OnStoreWithdraw},
    {"OnStoreView", OnStoreView},
    {"OnStoreBuy", OnStoreBuy},
    {"OnStoreItemAdd", OnStoreItemAdd},
    {"OnStoreItemRemove", OnStoreItemRemove},
    {"OnStoreSales", OnStoreSales},
    {"OnLuckyTagBuy", OnLuckyTagBuy},
    {"OnLuckyTagPrize", OnLuckyTagPrize},
    {"OnLuckyTagResults", OnLuckyTagResults},
    {"OnLuckyTagCheck", OnLuckyTagCheck},
    {"OnLuckyTagClaim", OnLuckyTagClaim},
    {"OnLuckyTagDraw", OnLuckyTagDraw},
    {"OnChestCombatResult", OnChestCombatResult},
    {"OnImbuePut", OnImbuePut},
    {"OnImbue", OnImbue},
    {"OnCombine", OnCombine},
    {"OnCombineKind25", OnCombineKind25},
    {"OnCombineMode", OnCombineMode},
    {"OnCombineEvent", OnCombineEvent},
    {"OnCombineKind18", OnCombineKind18},
    {"OnCombineSpecial", OnCombineSpecial},
    {"OnCombineKind29", OnCombineKind29},
    {"OnRelationRequest", OnRelationRequest},
    {"OnRelationEnd", OnRelationEnd},
    {"OnRelationAdd", OnRelationAdd},
    {"OnRelationRemove", OnRelationRemove},
    {"OnRelationGiveItem", OnRelationGiveItem},
    {"OnQuestUpdate", OnQuestUpdate},
    {"OnQuestList", OnQuestList},
    {"OnQuestBegin", OnQuestBegin},
    {"OnQuestEnd", OnQuestEnd},
    {"OnQuestDelete", OnQuestDelete},
    {"OnGuildWarNpcList", OnGuildWarNpcList},
    {"OnGuildWarEffect", OnGuildWarEffect},
    {"OnGuildWarQuery", OnGuildWarQuery},
    {"OnGuildWarRequest", OnGuildWarRequest},
    {"OnGuildWarNotice", OnGuildWarNotice},
    {"OnStrongestGuildWarApply", OnStrongestGuildWarApply},
    {"OnStrongestGuildWarNotice", OnStrongestGuildWarNotice},
    {"OnStrongestGuildWarScore", OnStrongestGuildWarScore},
    {"OnGuildWarEnemy", OnGuildWarEnemy},
    {"OnStrongestGuildWarReward", OnStrongestGuildWarReward},
    {"OnPartyFightRequest", OnPartyFightRequest},
    {"OnPartyFightStart", OnPartyFightStart},
    {"OnPartyFightResult", OnPartyFightResult},
};

// Checks the table's shape and the name lookup. 268 rows less six repeated handler names (one
// extra ReturnTrue, three reused stash handlers, two reused relation handlers) gives the 262
// distinct handlers.
TEST(ServerMessages, TheTableHas268DistinctOpcodesAnd262Handlers)
{
    // The count is asserted first, so a row added or lost stops the test before the per-row checks
    // report misleading failures.
    ASSERT_EQ(std::size(kTable), 268u);
    std::set<WORD> opcodes;
    std::set<std::string> names;
    std::set<std::string> handlers;
    for (const MessageRow& row : kTable) {
        // insert().second is false for a value already in the set, so a repeated opcode or name
        // fails and the failure names its row.
        EXPECT_TRUE(opcodes.insert(row.opcode).second) << row.name;
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // Handlers are inserted without a check, because repeats are allowed; only the distinct
        // total is tested afterwards.
        handlers.insert(row.handler);
        // The constant's value, and the name back from the opcode.
        const char* name = ServerMessageName(row.opcode);
        // A missing name stops the test at the offending row instead of passing null into the
        // string comparison.
        ASSERT_NE(name, nullptr) << row.name;
        EXPECT_STREQ(name, row.name);
    }
    EXPECT_EQ(handlers.size(), 262u);
    // Spot checks of the constants themselves against literals: the first row, both no-op opcodes,
    // character info, options load, and the last row.
    EXPECT_EQ(SC_LOGIN, 0x4402);
    EXPECT_EQ(SC_NOOP_4430, 0x4430);
    EXPECT_EQ(SC_CHARACTER_INFO, 0x4414);
    EXPECT_EQ(SC_NOOP_3B36, 0x3B36);
    EXPECT_EQ(SC_OPTIONS_LOAD, 0x3904);
    EXPECT_EQ(SC_REBIRTH, 0x4270);
}

// RegisteredServerMessages must list exactly the table rows whose handler is in kWritten, in table
// order. The comparison is index by index, so a reordered, missing or extra registration shifts
// every later row and fails.
TEST(ServerMessages, TheRegisteredRowsAreTheWrittenOnesInTableOrder)
{
    std::vector<const MessageRow*> expected;
    // Rows whose handler name is absent from kWritten are skipped, so the expected list keeps only
    // the written rows, still in table order.
    for (const MessageRow& row : kTable)
        if (kWritten.count(row.handler) != 0)
            expected.push_back(&row);
    const auto registered = RegisteredServerMessages();
    // Sizes are asserted equal first, so the indexed loop cannot run past the end of either list.
    ASSERT_EQ(registered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i]->name);
        EXPECT_EQ(registered[i].opcode, expected[i]->opcode);
        EXPECT_STREQ(registered[i].name, expected[i]->name);
        EXPECT_STREQ(registered[i].handlerName, expected[i]->handler);
        // The registered pointer must be the very function kWritten holds under that name. This
        // catches a row registered under the right name but bound to a different function.
        EXPECT_EQ(registered[i].handler, kWritten.at(expected[i]->handler));
    }
}

// Fills the global g_PacketHandlerMap and checks every table row against kWritten. Written rows
// must map their opcode to that handler, unwritten rows must be absent, and no other entries may
// exist. Registering a second time must leave the map equal.
TEST(ServerMessages, RegistrationMapsExactlyTheWrittenRowsAndASecondCallChangesNothing)
{
    // The map is global, so it is cleared first; otherwise entries left by other tests would count
    // toward the size check.
    g_PacketHandlerMap.clear();
    RegisterPacketHandlers();
    std::size_t written = 0;
    for (const MessageRow& row : kTable) {
        SCOPED_TRACE(row.name);
        const auto found = g_PacketHandlerMap.find(row.opcode);
        const auto handler = kWritten.find(row.handler);
        // A row with no written handler must have no entry at all, not even a placeholder.
        if (handler == kWritten.end()) {
            EXPECT_EQ(found, g_PacketHandlerMap.end());
            continue;
        }
        ++written;
        // Asserted, so a missing written row stops before found is dereferenced.
        ASSERT_NE(found, g_PacketHandlerMap.end());
        EXPECT_EQ(found->second, handler->second);
    }
    // Opcodes are distinct (the first test checks this), so the written count equals the expected
    // entry count; any larger size means an opcode outside the table was registered.
    EXPECT_EQ(g_PacketHandlerMap.size(), written);
    const auto before = g_PacketHandlerMap;
    RegisterPacketHandlers();
    // std::map equality compares keys and mapped values, so a second registration may neither add
    // entries nor rebind an opcode to another handler.
    EXPECT_EQ(g_PacketHandlerMap, before);
    // Cleared again so the global map does not carry this test's entries into later tests.
    g_PacketHandlerMap.clear();
}

// Opcodes absent from the table have no name and are not dispatched. The two no-op opcodes are
// dispatched but consume nothing.
TEST(ServerMessages, UnlistedOpcodesAreDroppedAndTheNoOpsReadNothing)
{
    g_PacketHandlerMap.clear();
    // Registration comes first, so the no-op opcodes have their entries when dispatched below.
    RegisterPacketHandlers();
    // Zero, the top value, and values next to real opcodes (0x4401 and 0x4403 beside 0x4402,
    // 0x440B beside 0x440A, 0x4100 just below 0x4101).
    for (WORD opcode : {WORD{0}, WORD{0x4401}, WORD{0x4403}, WORD{0x440B}, WORD{0x4100}, WORD{0xFFFF}}) {
        EXPECT_EQ(ServerMessageName(opcode), nullptr) << opcode;
        CPacket packet;
        packet.SetOpcode(opcode);
        // One byte of body makes it visible whether anything was read: the read position must stay
        // 0.
        packet.WriteByte(1);
        // 0 marks an undispatched packet, in contrast to the 1 the handlers return.
        EXPECT_EQ(DispatchPacket(&packet), 0) << opcode;
        EXPECT_EQ(packet.GetReadPos(), 0) << opcode;
    }
    // Each no-op packet carries four bytes, yet dispatch returns 1 with the read position still 0,
    // so ReturnTrue accepts the message without reading it.
    for (WORD opcode : {SC_NOOP_4430, SC_NOOP_3B36}) {
        CPacket packet;
        packet.SetOpcode(opcode);
        packet.WriteDword(0x01020304);
        EXPECT_EQ(DispatchPacket(&packet), 1) << opcode;
        EXPECT_EQ(packet.GetReadPos(), 0) << opcode;
    }
    // Leaves the global map empty for the tests that follow.
    g_PacketHandlerMap.clear();
}

} // namespace
