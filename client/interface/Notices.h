// The client's system notices: each named with its text and colour, so that a handler or a window
// says which notice it shows and the texts live in one place. Texts with a value keep their printf
// format here and take the value where they are shown.
#pragma once

#include <string>

#include "data/GameText.h"

// Colours of the system message list.
inline constexpr int kPlain = 0;
// Colour for rows that report something gained, such as experience, money, bought items, pet level
// and evolution, and returned bets. This file never maps the number to a colour itself; it passes
// through GetNotice and NotifyText unchanged.
inline constexpr int kGain = 1;
// Also plays the alert sound.
inline constexpr int kAlert = 2;

// Sounds played with a notice.
namespace notice_sound {
// The sound a kAlert notice already plays; a plain row names it to sound alike.
inline constexpr int kAlertSound = 50000552;
// Played with both PurchasedItem and PurchasedCount, so buying one item or a counted stack sounds
// the same. Like every constant in this namespace, the number is handed to the local player's
// PlaySound as it stands and has no meaning inside this file.
inline constexpr int kBought = 50000556;
// Shared by GainMoney and GainItem, so picking up money and gaining an item sound alike even
// though their texts and values differ.
inline constexpr int kGainMoney = 50000559;
// Played only with the Sold row; CannotSell gives 0 and stays silent.
inline constexpr int kSold = 50000560;
// Played with PetTamed. Every other pet row, such as PetReleased, PetLevelUp and PetEvolved, gives
// 0 and plays nothing.
inline constexpr int kTamed = 50001227;
// Played with RepairFeePaid, whose text also takes the fee through %u, so that notice is shown
// with the templated Notify and an unsigned value.
inline constexpr int kRepaired = 50001230;
} // namespace notice_sound

// X(id, text, colour, sound or 0), in the order of the game's subsystems.
#define QUOR_NOTICES(X)                                                                                                \
    X(CannotGoThere, "Can not go there", kPlain, notice_sound::kAlertSound)                                            \
    X(Trade, "Trade", kPlain, 0)                                                                                       \
    X(BaitTaken, "The Bait is Taken", kPlain, 0)                                                                       \
    X(NotTamedPetMonster, "This is not a tamed pet monster.", kPlain, 0)                                               \
    X(FoodIsProvided, "Food is Provided", kPlain, 0)                                                                   \
    X(IsTamedPetMonster, "This is a tamed pet monste.", kPlain, 0)                                                     \
    X(CannotReduceAnymore, "Cannot reduce anymore.", kPlain, 0)                                                        \
    X(NoNeedToRegenerate, "You do not have to regenerate anymore.", kPlain, 0)                                         \
    X(PetAIChanged, "%s's AI has changed : %s", kPlain, 0)                                                             \
    X(CharacterSlotsFull, "You have exceeded the maximum number of characters.", kPlain, 0)                            \
    X(SameNameExists, "Same name exists.", kAlert, 0)                                                                  \
    X(NameTooLong, "The character name is too long (9 characters maximum)", kAlert, 0)                                 \
    X(ImproperWord, "There is an improper word.", kAlert, 0)                                                           \
    X(CannotCreateMoreCharacter, "You cannot create anymore character.", kAlert, 0)                                    \
    X(ErrorCodePlain, "error(%d)", kPlain, 0)                                                                          \
    X(ErrorCode, "error(%d)", kAlert, 0)                                                                               \
    X(InternalError, "Internal Error", kPlain, 0)                                                                      \
    X(NotEnoughMoney, "Not enough money", kAlert, 0)                                                                   \
    X(NotEnoughMana, "Not enough mana.", kAlert, 0)                                                                    \
    X(MartialArtNotTrained, "You have not trained this martial art.", kAlert, 0)                                       \
    X(NotEnoughSkills, "Not enough skills.", kAlert, 0)                                                                \
    X(MartialArtObtained, "Martial Art Obtained", kPlain, 0)                                                           \
    X(BagFull, "Your bag is full.", kAlert, 0)                                                                         \
    X(PetReleased, "Your pet monster is released.", kPlain, 0)                                                         \
    X(PetTamed, "You have sucessfully tamed a pet monster.", kPlain, notice_sound::kTamed)                             \
    X(CannotFindTheItem, "Cannot find the item.", kPlain, 0)                                                           \
    X(IceCrystalCannotUnseal, "Ice Crystal item cannot not be unsealed.", kAlert, 0)                                   \
    X(InternalErrorAlert, "Internal error.", kAlert, 0)                                                                \
    X(PetLevelUp, "Pet Monster %s Level Up[%d]", kGain, 0)                                                             \
    X(PetGainedExperience, "Pet Monster %s has gained experience[%d]", kGain, 0)                                       \
    X(PetWildnessHigh, "Pet Monster's Wildness is high(%d). It can flee", kPlain, 0)                                   \
    X(PetNeedsSealOrFeed, "You need to seal or feed the monster.", kAlert, 0)                                          \
    X(PetTransformed,                                                                                                  \
      "\xBE\xD6\xBF\xCF \xB8\xF3\xBD\xBA\xC5\xCD\xB0\xA1 \xB5\xD0\xB0\xA9\xB5\xC7"                                     \
      "\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9. ",                                                                            \
      kGain, 0)                                                                                                        \
    X(PetEvolved, "Pet Monster %s has evolved to %d", kGain, 0)                                                        \
    X(PetRenameFailed, "Failed to change your pet's name.", kPlain, 0)                                                 \
    X(PetRenamed, "Name of pet monster changed to %s.", kPlain, 0)                                                     \
    X(PetHasNoSack, "Your pet monster does not have a sack.", kPlain, 0)                                               \
    X(NotAnEmptySpace, "Not an empty space", kAlert, 0)                                                                \
    X(PetSackNotEmpty, "Cannot detach the sack because the sack contains items.", kAlert, 0)                           \
    X(NoPetToTrade, "You do not have a pet to trade.", kAlert, 0)                                                      \
    X(NoSealedMonsterToTrade, "Cannot trade because there are no sealed monsters.", kPlain, 0)                         \
    X(OverTheLimit, "Over the limit", kAlert, 0)                                                                       \
    X(DurabilityRemaining, "'%s' %d  durability remaining.", kPlain, 0)                                                \
    X(ErrorNoSuchItem, "Error : There is no such item", kAlert, 0)                                                     \
    X(NoSpaceToMoveItem, "There is no space to move this item.", kPlain, 0)                                            \
    X(PutDownClothesBeforeHat, "Put down clothes before hat", kAlert, 0)                                               \
    X(ItemDoesNotExist, "Item does not exist", kPlain, 0)                                                              \
    X(RepairFeePaid, "Completed the repairing. Paid repair fee %u Jeon", kPlain, notice_sound::kRepaired)              \
    X(ErrorNoItem, "Error : No Item", kAlert, 0)                                                                       \
    X(NoRightToGetIt, "You don't have a right to get it", kAlert, 0)                                                   \
    X(NotEnoughMoneyInSack, "You don't have enough money in your sack.", kAlert, 0)                                    \
    X(Error, "Error", kAlert, 0)                                                                                       \
    X(MailCount, "You have %d messages.", kPlain, 0)                                                                   \
    X(MailArrived, "%s has sent you a message.", kAlert, 0)                                                            \
    X(PurchasedItem, "Purchased %s", kGain, notice_sound::kBought)                                                     \
    X(PurchasedCount, "Purchased %s %d", kGain, notice_sound::kBought)                                                 \
    X(ErrorFailedToBuy, "Error : Failed to buy the item.", kAlert, 0)                                                  \
    X(BagFullCannotBuy, " %d Bag is full. Can't buy anymore", kAlert, 0)                                               \
    X(Sold, "Sold", kPlain, notice_sound::kSold)                                                                       \
    X(CannotSell, "Cannot sell.", kAlert, 0)                                                                           \
    X(StartTrading, "Start Trading", kPlain, 0)                                                                        \
    X(TradeItemLockedAfterAccept, "You cannot move the item after accepting it.", kAlert, 0)                           \
    X(TradeCancelledSackFull, "Automatically canceled because the sack is full.", kAlert, 0)                           \
    X(TradeCancelled, "Cancel Trade", kAlert, 0)                                                                       \
    X(TradeComplete, "Trade Complete", kPlain, 0)                                                                      \
    X(StorageFeePaid, "%s Storage Fee [ %llu Jeon ] Paid", kAlert, 0)                                                  \
    X(CannotInsert, "Cannot insert", kAlert, 0)                                                                        \
    X(StashFull, "Your stash is full.", kAlert, 0)                                                                     \
    X(IncorrectLocation, "Incorrect location", kPlain, 0)                                                              \
    X(NotEnoughSpace, "Not enough space.", kAlert, 0)                                                                  \
    X(BlankAlert, "", kAlert, 0)                                                                                       \
    X(LuckyTagWrongNumber, "You have chose the wrong number.", kAlert, 0)                                              \
    X(LuckyTagNotOnSale, "The lucky tag is not sold right now.", kAlert, 0)                                            \
    X(SackFullCannotBuyAlert, "You cannot buy anymore because your sack is full.", kAlert, 0)                          \
    X(FirstLuckyTag, "This is the first lucky tag.", kAlert, 0)                                                        \
    X(CannotFindTheItemAlert, "Cannot find the item.", kAlert, 0)                                                      \
    X(DidNotWin, "You did not win.", kAlert, 0)                                                                        \
    X(WinningNumberAlreadyChecked, "You have already checked the winning number.", kAlert, 0)                          \
    X(LuckyTagNotDrawn, "The lucky tag is not drawn.", kAlert, 0)                                                      \
    X(CheckLuckyTagFirst, "You must check your lucky tag to see if you are the winner.", kAlert, 0)                    \
    X(WithdrawOverSackLimit, "You cannot withdraw the money because you have exceeded the limit of your sack.",        \
      kAlert, 0)                                                                                                       \
    X(BigPrizeMoney, "There is a big prize money.", kAlert, 0)                                                         \
    X(LuckyTagPrizeWon, "Congratulations! You have won %s jeon as the %d prize winner.", kPlain, 0)                    \
    X(LuckyTagMoneyWon, "You have won %s jeon.", kPlain, 0)                                                            \
    X(SackFullCannotBuy, "You cannot buy anymore because your sack is full.", kPlain, 0)                               \
    X(NotEnoughMoneyPlain, "Not enough money", kPlain, 0)                                                              \
    X(CanUseSellingTag, "Can use Selling Tag", kAlert, 0)                                                              \
    X(CannotOpenShopBadMan, "Can't open a shop due to bad man", kAlert, 0)                                             \
    X(CatchPhraseChanged, "You have changed your catch phrase.", kPlain, 0)                                            \
    X(CatchPhraseTooLong, "The catch phrase is too long to be changed.", kPlain, 0)                                    \
    X(PriceSet, "You have set the price at %u Jeon.", kPlain, 0)                                                       \
    X(StoreBagFull, "Cannot register anymore because your store bag is full.", kPlain, 0)                              \
    X(ItemCannotBeSold, "This item cannot be sold.", kAlert, 0)                                                        \
    X(ItemRetrieved, "You have retrieved the item.", kPlain, 0)                                                        \
    X(CloseMyStore, "Close My Store", kPlain, 0)                                                                       \
    X(OpenMyStore, "Open My Store", kPlain, 0)                                                                         \
    X(StoreLicenseExpired, "Your store license has expired.", kPlain, 0)                                               \
    X(NoStoreLicense, "Cannot open a store because you do not have a store license.", kAlert, 0)                       \
    X(SalesFeePaid, "You have paid a sales fee of %u Jeon and earned %u Jun.", kPlain, 0)                              \
    X(GuildShareTransferred, "%s jeon is tranferred to %s guild.", kPlain, 0)                                          \
    X(Purchased, "Successfully purchased.", kPlain, 0)                                                                 \
    X(StoreItemChanged, "The item information has been changed.", kPlain, 0)                                           \
    X(StoreOwnerNotFound, "Cannot find the character who has opened the store.", kPlain, 0)                            \
    X(GainExperienceBonus, "Gain Experience [%d + %d]", kGain, 0)                                                      \
    X(GainExperience, "Gain Experience [ %d ]", kGain, 0)                                                              \
    X(FiveElementsGained, "Achieve Five Elements [%d]", kGain, 0)                                                      \
    X(GainMoney, "Gain Money [ %d Jeon ]", kGain, notice_sound::kGainMoney)                                            \
    X(GainItem, "Gain %s", kGain, notice_sound::kGainMoney)                                                            \
    X(NotorietyDecreased, "Notoriety level has decreased by %d", kGain, 0)                                             \
    X(ItemLost, "%s item has been lost.", kGain, 0)                                                                    \
    X(PartyFightBetReturned, "Retrieving the betting money because the party fight is cancelled.", kGain, 0)           \
    X(BetMoneyRetrieved, "Retrieved %d Jeon.", kGain, 0)                                                               \
    X(ActivateFunctionOfAnItem, "Activate Function of an item", kPlain, 0)                                             \
    X(DeactivateFunctionOfAnItem, "deactivate Function of an item", kPlain, 0)                                         \
    X(CreatedAParty, "Created a party", kPlain, 0)                                                                     \
    X(JoinedParty, "Join %s's party.", kPlain, 0)                                                                      \
    X(BecamePartyLeader, "%s became the party leader.", kPlain, 0)                                                     \
    X(FriendAdded, "%s is added to your friends list.", kPlain, 0)                                                     \
    X(RelationshipTerminated, "Relationship Terminated", kPlain, 0)                                                    \
    X(NeedMoreFiveElementsTraining, "Need more Five Elements training", kAlert, 0)                                     \
    X(AlreadyTrained, "Already trained", kAlert, 0)                                                                    \
    X(GuildCreated, "Created a guild.", kPlain, 0)                                                                     \
    X(GuildJoined, "Join %s's guild.", kPlain, 0)                                                                      \
    X(GuildPositionChanged, "%s's position has changed to %s.", kPlain, 0)                                             \
    X(GuildNicknameChanged, "%s's name has changed to %s.", kPlain, 0)                                                 \
    X(GuildJoinDenied, "Your request to join the guild is denied.", kAlert, 0)                                         \
    X(AlreadyInGuild, "You have already joined a guild.", kAlert, 0)                                                   \
    X(RequestedNotInGuild, "The requested character is not in any guild.", kAlert, 0)                                  \
    X(GuildMastersOffline, "The master and second master of the guild are not connected to the server.", kAlert, 0)    \
    X(GuildMastersRefused, "The master and second master of the guild have refused to establish a relationship.",      \
      kAlert, 0)                                                                                                       \
    X(ExpelledFromGuild, "You are expelled from your guild", kAlert, 0)                                                \
    X(GuildClosed, "Your guild is closed", kPlain, 0)                                                                  \
    X(MessageRecorded, "Message Recorded", kPlain, 0)                                                                  \
    X(GuildMarkRegistered, "The guild mark is registered.", kPlain, 0)                                                 \
    X(GuildMarkDeleted, "The guild mark is deleted.", kPlain, 0)                                                       \
    X(Deleted, "Deleted", kPlain, 0)                                                                                   \
    X(RelationshipIsEstablished, "Relationship is established.", kPlain, 0)                                            \
    X(RewardReceived, "Received the reward", kPlain, 0)                                                                \
    X(RewardOnlyForWinnerMaster, "Only the guild master |of the winner guild can receive", kAlert, 0)                  \
    X(MoneyOverLimit, "Over the limit of having money", kAlert, 0)                                                     \
    X(CompletedTheQuest, "Completed the Quest", kPlain, 0)                                                             \
    X(ObtainQuestItemAgain, "Obtain the quest item again", kPlain, 0)                                                  \
    X(ObtainANewQuestBook, "Obtain a new quest book", kPlain, 0)                                                       \
    X(CannotDelete, "Cannot Delete", kPlain, 0)                                                                        \
    X(ItemCannotBeMixed, "This item cannot be mixed.", kAlert, 0)                                                      \
    X(ItemCannotBeImbued, "This item cannot be imbued.", kAlert, 0)                                                    \
    X(ItemIsImbued, "Item is imbued", kPlain, 0)                                                                       \
    X(Extracted, "Extracted %s %d", kPlain, 0)                                                                         \
    X(ItIsAbleToBeRecovered, "It is able to be recovered", kPlain, 0)                                                  \
    X(CombineItemsDiffer, "Different kind of Combining items", kAlert, 0)                                              \
    X(RepairAtStore, "You must repair the items at the store.", kAlert, 0)                                             \
    X(EnterAmountPlain, "Enter the amount.", kPlain, 0)                                                                \
    X(EnterAmount, "Enter the amount.", kAlert, 0)                                                                     \
    X(ImbueShoesAndHats, "Imbue shoes and hats.", kPlain, 0)                                                           \
    X(ImbueAccessories, "Imbue accessories.", kPlain, 0)                                                               \
    X(ImbueItemMissing, "Insert the item to be imbued.", kAlert, 0)                                                    \
    X(SetItemPrice, "Set a price for the item.", kAlert, 0)                                                            \
    X(Trading, "Trading", kPlain, 0)                                                                                   \
    X(TradeItemsCannotMove, "Items in the trade window cannot be moved.", kAlert, 0)                                   \
    X(RepairOnlyWeapons, "Only repair weapons.", kAlert, 0)                                                            \
    X(RepairOnlyClothes, "Only repair clothes.", kAlert, 0)                                                            \
    X(RepairOnlyShoesAndHats, "Only repair shoes and hats.", kAlert, 0)                                                \
    X(RepairOnlyRingsAndNecklaces, "Only repair rings and necklaces.", kAlert, 0)                                      \
    X(CannotUseWhileStoreOpen, "Cannot use this while opening a store.", kPlain, 0)                                    \
    X(NoTamedPet, "You do not have a tamed pet monster.", kPlain, 0)                                                   \
    X(CannotMoveInPartyFight, "You cannot move while engaged in a party fight.", kPlain, 0)                            \
    X(CannotMoveWithEventItems, "You cannot the event items while using them.", kPlain, 0)                             \
    X(CannotMoveLowHealth, "Cannot move because you do not have enough health points.", kAlert, 0)                     \
    X(UnableToMoveToTheArea, "Unable to move to the area.", kPlain, 0)                                                 \
    X(NotConnectedOrNoSuchName, "Not connected or the Name does not exist.", kAlert, 0)                                \
    X(PersonalStoreClosed, "Your personal store is closed.", kAlert, 0)                                                \
    X(CannotCreateMoreCharacters, "Unable to create an additional character", kPlain, 0)                               \
    X(PriceTooHigh, "The price is too high.", kAlert, 0)                                                               \
    X(CannotPickUpMoreThan10, "Cannot pick up more than 10.", kAlert, 0)                                               \
    X(PickedUpMoney, "You have picked up %u Jeon", kPlain, 0)                                                          \
    X(SetAPrice, "Set a price.", kAlert, 0)                                                                            \
    X(CombineItemsMissing, "Put on the items to be combined", kAlert, 0)                                               \
    X(TradeRequestSent, "Request for trade complete.", kPlain, 0)                                                      \
    X(UnavailableFunction, "Unavailable function", kAlert, 0)                                                          \
    X(RelationEndSent, "Sent a message to end the relationship.", kPlain, 0)                                           \
    X(OnlyPartyLeadersCanInvite, "Only party leaders can invite.", kAlert, 0)                                          \
    X(PartyInviteSent, "Sent an invitation to join the party.", kPlain, 0)                                             \
    X(GuildJoinRequestSent, "Request to join guild complete.", kPlain, 0)                                              \
    X(FriendInviteSent, "Sent an invitation to your friend.", kPlain, 0)                                               \
    X(TeacherStudentRequestSent, "Sent a message to become a teacher/student.", kPlain, 0)                             \
    X(LoversRequestSent, "Sent a message to become lovers", kPlain, 0)                                                 \
    X(EnterGuildName, "Enter the name of guild.", kAlert, 0)                                                           \
    X(EnterATitle, "Enter a title.", kAlert, 0)                                                                        \
    X(NoTargetSelected, "Target has not been selected.", kAlert, 0)                                                    \
    X(NotInParty, "You have not joined any party.", kAlert, 0)                                                         \
    X(WeaponIsRepaired, "Weapon is repaired.", kPlain, 0)                                                              \
    X(CanRepairClothes, "Can repair clothes.", kPlain, 0)                                                              \
    X(CanRepairShoesAndHats, "Can repair shoes and hats.", kPlain, 0)                                                  \
    X(CanRepairRingsAndNecklaces, "Can reapir rings and necklaces.", kPlain, 0)                                        \
    X(CanRepairAnything, "Can repair anything.", kPlain, 0)                                                            \
    X(ImbueTheWeapon, "Imbue the weapon", kPlain, 0)                                                                   \
    X(ImbueTheClothe, "Imbue the clothe", kPlain, 0)                                                                   \
    X(ICanRepairEverything, "I can repair everything.", kPlain, 0)                                                     \
    X(PleasePickFourNumbers, "Please pick four numbers.", kAlert, 0)                                                   \
    X(LuckyTagIncorrectChoice, "Incorrect choice. Please try again on a new window.", kAlert, 0)

// Each id is the position of its row in QUOR_NOTICES, counted from 0, so CannotGoThere is 0 and
// Trade is 1. Notices.cpp builds its table from the same list, so ids and rows stay aligned
// whatever is added, but inserting a row in the middle renumbers every later id. Some ids share
// one text and differ only in colour, such as ErrorCodePlain and ErrorCode or NotEnoughMoneyPlain
// and NotEnoughMoney. In those cases the id chosen decides whether the message shows plain or as
// an alert.
enum class Notice {
// Keeps only the first argument of each row. The text, colour and sound are dropped here and
// picked up by the table's own row macro in Notices.cpp.
#define QUOR_NOTICE_ID(id, text, colour, sound) id,
    // Expands to one enumerator per row, with a trailing comma after the last one, which an enum
    // accepts.
    QUOR_NOTICES(QUOR_NOTICE_ID)
#undef QUOR_NOTICE_ID
};

// One entry of the notice table. It holds only constants, so the table can be a constexpr array
// filled at compile time from the row list.
struct NoticeRow {
    // Points at the string literal written in the row, so it stays valid for the whole run. It may
    // hold printf specifiers such as %s, %d, %u or %llu. BlankAlert's text is empty and is passed
    // on like any other.
    const char* text;
    // One of kPlain, kGain or kAlert, passed to NotifyText unchanged.
    int colour;
    // A value of 0 means no sound; any other value is played through the local player after the
    // text is shown. Most rows give 0. CannotGoThere is a kPlain row that names kAlertSound.
    int sound;
};

// Indexes the static table by the id's numeric value, so the returned reference stays valid for
// the whole run. For example, Notice::Trade has the value 1 and gives {"Trade", kPlain, 0}. The
// argument must be one of the enumerators, because its value is used as the index without a range
// check.
const NoticeRow& GetNotice(Notice notice);

// Shows the notice in the system message list.
void Notify(Notice notice);
// Adds the text to the local player's system message list in the given colour, with no lookup and
// no sound. Both Notify overloads end here. A caller can also use it directly for a text that is
// not in the list.
void NotifyText(const char* text, int colour);
// Plays row.sound through the local player only when it is non-zero. The row's colour plays no
// part here, so a kAlert row with sound 0 plays nothing through this function.
void PlayNoticeSound(const NoticeRow& row);

// Shows a notice whose text is a format, filled with values.
template<typename... Values> void Notify(Notice notice, Values... values)
{
    // A call with no values picks the plain Notify instead, because a non-template is preferred
    // over an equally good template. That overload passes the text unformatted, so MailCount shown
    // without a value prints its %d as written. With values, each one must match a specifier in
    // the row's text in order and type. For example, Notify(Notice::PurchasedCount, name, 3), with
    // name a const char*, fills "Purchased %s %d".
    const NoticeRow& row = GetNotice(notice);
    // A local buffer for the filled text. It lives until the function returns, so the pointer from
    // c_str() below is still valid during the NotifyText call.
    std::string text;
    // The row's text is the format and the values are only arguments, so a % inside a passed
    // string is inserted as text rather than read as a specifier.
    FormatString(&text, row.text, values...);
    // The colour comes from the row, exactly as in the plain Notify, whatever values were passed.
    NotifyText(text.c_str(), row.colour);
    // The sound follows the text, in the same order as the plain Notify, and does not depend on
    // the values.
    PlayNoticeSound(row);
}
