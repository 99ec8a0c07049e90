// Opcodes of the requests the client sends (the server messages are in
// handlers/ServerMessages.inc); the high byte names the family and, as a rule,
// the server answers with the opcode + 1.
#pragma once

#include "win32/Types.h"

// 0x44xx: Login, channels, characters, object data, quick slots.
inline constexpr WORD CS_LOGIN = 0x4401;
// By the header's rule, each request is answered with its value + 1, so 0x4407 is answered with
// 0x4408. Every value in this family is odd, leaving each even value above free for its answer.
inline constexpr WORD CS_CHANNEL_ENTER = 0x4407;
inline constexpr WORD CS_CHARACTER_LIST = 0x4409;
inline constexpr WORD CS_CHARACTER_CREATE = 0x440B;
inline constexpr WORD CS_PLAYER_INFO = 0x440F;
inline constexpr WORD CS_PLAYER_INFO_LIST = 0x4411;
inline constexpr WORD CS_CHARACTER_INFO = 0x4413;
inline constexpr WORD CS_ITEM_LIST = 0x4417;
inline constexpr WORD CS_SKILL_LIST = 0x4419;
inline constexpr WORD CS_CHARACTER_DELETE = 0x4425;
inline constexpr WORD CS_KEEP_ALIVE = 0x442B;
inline constexpr WORD CS_QUICKSLOT_LIST = 0x442D;
// Quick slots span two families: listing and setting are 0x44xx, while CS_QUICKSLOT_USE is 0x4017
// in the 0x40 family.
inline constexpr WORD CS_QUICKSLOT_SET = 0x4431;
inline constexpr WORD CS_MAP_LOADED = 0x4435;
inline constexpr WORD CS_MAP_INFO = 0x4437;
inline constexpr WORD CS_PASSWORD_CHANGE = 0x443F;

// 0x43xx: World entry, maps, movement, warps.
inline constexpr WORD CS_ENTER_WORLD = 0x4301;
// Each value's high byte repeats its section's family; for example, 0x4303 has 0x43. All values
// must fit the 16-bit WORD.
inline constexpr WORD CS_LOGOUT = 0x4303;
inline constexpr WORD CS_MAP_ENTER = 0x4305;
inline constexpr WORD CS_PORTAL_ENTER = 0x4307;
inline constexpr WORD CS_MOVE = 0x430B;
inline constexpr WORD CS_MOVE_UPDATE = 0x430D;
inline constexpr WORD CS_STOP = 0x430F;
// CS_WARP and CS_WARP_SPECIAL are even. By the +1 rule their answers are 0x431B and 0x431D, so
// 0x431B sits between the two requests and is not free for a new one.
inline constexpr WORD CS_WARP = 0x431A;
inline constexpr WORD CS_WARP_SPECIAL = 0x431C;

// 0x39xx: Server-side options.
inline constexpr WORD CS_OPTIONS_SAVE = 0x3901;
// The load request is two above the save, leaving 0x3902 for the save's answer.
inline constexpr WORD CS_OPTIONS_LOAD = 0x3903;

// 0x40xx: Attacks, martial arts, quick slots, stats.
inline constexpr WORD CS_ATTACK_BEGIN = 0x4003;
// Attack and skill requests come in begin and hit pairs two apart, 0x4003 and 0x4005, then 0x4013
// and 0x4015, so each begin's answer falls between the pair.
inline constexpr WORD CS_ATTACK_HIT = 0x4005;
inline constexpr WORD CS_SKILL_BEGIN = 0x4013;
inline constexpr WORD CS_SKILL_HIT = 0x4015;
inline constexpr WORD CS_QUICKSLOT_USE = 0x4017;
inline constexpr WORD CS_STAT_RAISE = 0x401D;
inline constexpr WORD CS_SKILL_LEARN = 0x4023;

// 0x3Fxx: Character actions and emotes.
inline constexpr WORD CS_ACTION = 0x3F03;

// 0x35xx: Objects, NPC shops and own pets.
inline constexpr WORD CS_PET_WARP = 0x3501;
// Own-pet requests also appear in the 0x3B family as CS_PET_SPAWN, 0x3B1F, so a search for pet
// opcodes must cover both families.
inline constexpr WORD CS_PET_MOVE = 0x3507;
inline constexpr WORD CS_PET_CHASE = 0x3509;
inline constexpr WORD CS_PET_STOP = 0x350B;
inline constexpr WORD CS_PET_ACTION = 0x350F;
inline constexpr WORD CS_MONSTER_INFO = 0x352B;
inline constexpr WORD CS_MONSTER_INFO_LIST = 0x352D;
inline constexpr WORD CS_NPC_INFO_LIST = 0x3531;
// CS_NPC_SHOP is in this family, while buying and selling, CS_NPC_BUY and CS_NPC_SELL, are in
// 0x3D.
inline constexpr WORD CS_NPC_SHOP = 0x3533;
inline constexpr WORD CS_PET_INFO = 0x3537;
inline constexpr WORD CS_PET_INFO_LIST = 0x353B;
inline constexpr WORD CS_PET_DATA = 0x353D;
inline constexpr WORD CS_PET_RENAME = 0x353F;
inline constexpr WORD CS_PET_SEAL = 0x3547;
inline constexpr WORD CS_PET_UNSEAL = 0x3549;
inline constexpr WORD CS_PET_SACK_EQUIP = 0x354F;
inline constexpr WORD CS_PET_SACK_REMOVE = 0x3551;
inline constexpr WORD CS_PET_SACK_MOVE = 0x3553;
inline constexpr WORD CS_PET_PICKUP = 0x3559;
inline constexpr WORD CS_PET_SACK_DROP = 0x355B;
inline constexpr WORD CS_PET_SACK_LIST = 0x355D;
// From here the spacing changes: 0x3562 and 0x3564 are even, and CS_PET_TRADE is three above, at
// 0x3567. Their answers by the rule, 0x3563 and 0x3565, fall in the gaps.
inline constexpr WORD CS_PET_REJUVENATE = 0x3562;
inline constexpr WORD CS_PET_TRADE_REQUEST = 0x3564;
inline constexpr WORD CS_PET_TRADE = 0x3567;

// 0x42xx: Items, combining and mail.
inline constexpr WORD CS_ITEM_PICKUP = 0x4201;
inline constexpr WORD CS_ITEM_DROP = 0x4203;
inline constexpr WORD CS_ITEM_MOVE = 0x420D;
inline constexpr WORD CS_ITEM_MERGE = 0x4211;
inline constexpr WORD CS_ITEM_SPLIT = 0x4213;
inline constexpr WORD CS_ITEM_USE = 0x4219;
inline constexpr WORD CS_ITEM_USE_ON = 0x421B;
// 0x4228 is even among odd neighbours; its answer by the rule would be 0x4229, well below
// CS_MONEY_DROP's 0x4235.
inline constexpr WORD CS_ITEM_REPAIR = 0x4228;
inline constexpr WORD CS_MONEY_DROP = 0x4235;
inline constexpr WORD CS_GROUND_ITEM_INFO_LIST = 0x423D;
inline constexpr WORD CS_IMBUE_PUT = 0x4241;
inline constexpr WORD CS_IMBUE = 0x4243;
inline constexpr WORD CS_ITEM_REPAIR_BY_ITEM = 0x4247;
inline constexpr WORD CS_RECALL_POINT_SET = 0x4249;
inline constexpr WORD CS_MONEY_BAG = 0x424B;
inline constexpr WORD CS_MAIL_SEND = 0x424F;
inline constexpr WORD CS_MAIL_READ = 0x4253;
inline constexpr WORD CS_MAIL_DELETE = 0x4255;
inline constexpr WORD CS_COMBINE = 0x4259;
// The combine requests are not contiguous. 0x4259, 0x425B, 0x425F, 0x4263, 0x4265, 0x426B and
// 0x426D are interleaved with the recover, gather and extract requests.
inline constexpr WORD CS_COMBINE_KIND25 = 0x425B;
inline constexpr WORD CS_COMBINE_MODE = 0x425F;
inline constexpr WORD CS_ITEM_RECOVER = 0x4261;
inline constexpr WORD CS_COMBINE_EVENT = 0x4263;
inline constexpr WORD CS_COMBINE_KIND18 = 0x4265;
inline constexpr WORD CS_GATHER_POCKET = 0x4267;
inline constexpr WORD CS_ITEM_EXTRACT = 0x4269;
inline constexpr WORD CS_COMBINE_SPECIAL = 0x426B;
inline constexpr WORD CS_COMBINE_KIND29 = 0x426D;
inline constexpr WORD CS_REBIRTH = 0x426F;

// 0x3Bxx: Party, friends, Five Elements, own pet.
inline constexpr WORD CS_PET_SPAWN = 0x3B1F;
// From the party requests on, this family uses even values; for example, 0x3B46 is answered by the
// rule with 0x3B47. CS_PET_SPAWN at 0x3B1F is the family's only odd value.
inline constexpr WORD CS_PARTY_INVITE = 0x3B46;
inline constexpr WORD CS_RELATION_PARTY_INVITE = 0x3B4A;
inline constexpr WORD CS_PARTY_LEAVE = 0x3B4E;
inline constexpr WORD CS_PARTY_EXPEL = 0x3B52;
inline constexpr WORD CS_FRIEND_REPLY = 0x3B5C;
inline constexpr WORD CS_FIVE_ELEMENTS_TRAIN = 0x3B70;
inline constexpr WORD CS_FIVE_ELEMENTS_USE = 0x3B72;
inline constexpr WORD CS_PARTY_DISTRIBUTION = 0x3B74;
inline constexpr WORD CS_FIVE_ELEMENTS_RELEASE = 0x3B78;
inline constexpr WORD CS_FIVE_ELEMENTS_STOP = 0x3B7A;

// 0x3Axx: Guild and relations.
inline constexpr WORD CS_GUILD_CREATE = 0x3A19;
inline constexpr WORD CS_GUILD_CLOSE = 0x3A1B;
// From here the guild values are even, except CS_RELATION_LIST 0x3A55, CS_GUILD_NOTICE 0x3A5D and
// CS_GUILD_MARK_SET 0x3A5F. CS_GUILD_MARK_GET sits three above the set, at 0x3A62.
inline constexpr WORD CS_GUILD_JOIN = 0x3A2A;
inline constexpr WORD CS_GUILD_LEAVE = 0x3A2E;
inline constexpr WORD CS_GUILD_SET_POSITION = 0x3A30;
inline constexpr WORD CS_GUILD_INFO = 0x3A34;
inline constexpr WORD CS_GUILD_MEMBER_INFO = 0x3A36;
inline constexpr WORD CS_GUILD_CHAT = 0x3A38;
inline constexpr WORD CS_GUILD_DETAIL = 0x3A3A;
inline constexpr WORD CS_GUILD_SET_NICKNAME = 0x3A3C;
inline constexpr WORD CS_RELATION_REQUEST = 0x3A40;
inline constexpr WORD CS_RELATION_END = 0x3A42;
inline constexpr WORD CS_GUILD_FAME_RAISE = 0x3A44;
inline constexpr WORD CS_GUILD_MONUMENT_BUY = 0x3A46;
inline constexpr WORD CS_GUILD_BOARD_LIST = 0x3A48;
inline constexpr WORD CS_GUILD_BOARD_READ = 0x3A4A;
inline constexpr WORD CS_GUILD_BOARD_WRITE = 0x3A4C;
inline constexpr WORD CS_GUILD_BOARD_DELETE = 0x3A4E;
inline constexpr WORD CS_GUILD_MONUMENT_GIVE_UP = 0x3A50;
inline constexpr WORD CS_GUILD_FAME_QUERY = 0x3A52;
inline constexpr WORD CS_RELATION_LIST = 0x3A55;
inline constexpr WORD CS_GUILD_NOTICE = 0x3A5D;
inline constexpr WORD CS_GUILD_MARK_SET = 0x3A5F;
inline constexpr WORD CS_GUILD_MARK_GET = 0x3A62;
inline constexpr WORD CS_GUILD_FUND_WITHDRAW = 0x3A64;
inline constexpr WORD CS_RELATION_GIVE_ITEM = 0x3A66;

// 0x37xx: Guild war and party fights.
inline constexpr WORD CS_GUILD_WAR_QUERY = 0x3717;
inline constexpr WORD CS_GUILD_WAR_REQUEST = 0x3719;
// 0x371C is three above the request before it, and 0x3724 is eight above 0x371C.
// CS_PARTY_FIGHT_REQUEST at 0x3737 is odd again.
inline constexpr WORD CS_STRONGEST_GUILD_WAR_APPLY = 0x371C;
inline constexpr WORD CS_STRONGEST_GUILD_WAR_REWARD = 0x3724;
inline constexpr WORD CS_PARTY_FIGHT_REQUEST = 0x3737;

// 0x32xx: Quests.
inline constexpr WORD CS_QUEST_LIST = 0x3203;
// Quest requests step by two from 0x3203 to 0x3209, leaving each even value for an answer.
inline constexpr WORD CS_QUEST_BEGIN = 0x3205;
inline constexpr WORD CS_QUEST_END = 0x3207;
inline constexpr WORD CS_QUEST_DELETE = 0x3209;

// 0x3Exx: Chat.
inline constexpr WORD CS_CHAT = 0x3E01;

// 0x3Dxx: NPC shops, trade, storage, lottery.
inline constexpr WORD CS_NPC_BUY = 0x3D30;
inline constexpr WORD CS_NPC_SELL = 0x3D58;
inline constexpr WORD CS_ITEM_MALL_OPEN = 0x3D5A;
inline constexpr WORD CS_ITEM_MALL_TAKE = 0x3D5C;
inline constexpr WORD CS_ITEM_MALL_MOVE = 0x3D5E;
// The player trade requests run from 0x3D91 to 0x3DAB, with the stash requests between them. The
// pet trade requests are in 0x35 instead.
inline constexpr WORD CS_TRADE_REQUEST = 0x3D91;
inline constexpr WORD CS_TRADE_ADD_ITEM = 0x3D95;
inline constexpr WORD CS_TRADE_REMOVE_ITEM = 0x3D97;
inline constexpr WORD CS_TRADE_ACTION = 0x3D99;
inline constexpr WORD CS_STASH_OPEN = 0x3D9D;
inline constexpr WORD CS_STASH_PUT = 0x3DA3;
inline constexpr WORD CS_STASH_TAKE = 0x3DA5;
inline constexpr WORD CS_STASH_MOVE = 0x3DA7;
inline constexpr WORD CS_TRADE_MONEY_ADD = 0x3DA9;
inline constexpr WORD CS_TRADE_MONEY_REMOVE = 0x3DAB;
// The five lucky tag requests are consecutive odd values, 0x3DAD to 0x3DB5. CS_ITEM_CHOICE follows
// three above, at 0x3DB8, and is even.
inline constexpr WORD CS_LUCKY_TAG_BUY = 0x3DAD;
inline constexpr WORD CS_LUCKY_TAG_PRIZE = 0x3DAF;
inline constexpr WORD CS_LUCKY_TAG_RESULTS = 0x3DB1;
inline constexpr WORD CS_LUCKY_TAG_CHECK = 0x3DB3;
inline constexpr WORD CS_LUCKY_TAG_CLAIM = 0x3DB5;
inline constexpr WORD CS_ITEM_CHOICE = 0x3DB8;
inline constexpr WORD CS_MINIGAME = 0x3DBA;

// 0x31xx: Personal store.
inline constexpr WORD CS_STORE_SET_PHRASE = 0x3102;
// The personal store requests are all even, 0x3102 to 0x3110 in steps of two, so their answers by
// the rule fall on the odd values between them.
inline constexpr WORD CS_STORE_ADD_ITEM = 0x3104;
inline constexpr WORD CS_STORE_SET_PRICE = 0x3106;
inline constexpr WORD CS_STORE_REMOVE_ITEM = 0x3108;
inline constexpr WORD CS_STORE_OPEN = 0x310A;
inline constexpr WORD CS_STORE_WITHDRAW = 0x310C;
inline constexpr WORD CS_STORE_VIEW = 0x310E;
inline constexpr WORD CS_STORE_BUY = 0x3110;
