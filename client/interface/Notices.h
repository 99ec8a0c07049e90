// The client's system notices: each named with its text and colour, so that a handler or a window
// says which notice it shows and the texts live in one place. Texts with a value keep their printf
// format here and take the value where they are shown.
#pragma once

#include <string>

#include "data/GameText.h"

// Colours of the system message list.
inline constexpr int kPlain = 0;
inline constexpr int kGain = 1;
// Also plays the alert sound.
inline constexpr int kAlert = 2;

// X(id, text, colour), in the order of the game's subsystems.
#define QUOR_NOTICES(X)                                                                                                \
    X(CannotGoThere, "Can not go there", kPlain)                                                                       \
    X(Trade, "Trade", kPlain)                                                                                          \
    X(BaitTaken, "The Bait is Taken", kPlain)                                                                          \
    X(NotTamedPetMonster, "This is not a tamed pet monster.", kPlain)                                                  \
    X(FoodIsProvided, "Food is Provided", kPlain)                                                                      \
    X(IsTamedPetMonster, "This is a tamed pet monste.", kPlain)                                                        \
    X(CannotReduceAnymore, "Cannot reduce anymore.", kPlain)                                                           \
    X(NoNeedToRegenerate, "You do not have to regenerate anymore.", kPlain)                                            \
    X(PetAIChanged, "%s's AI has changed : %s", kPlain)                                                                \
    X(CharacterSlotsFull, "You have exceeded the maximum number of characters.", kPlain)                               \
    X(SameNameExists, "Same name exists.", kAlert)                                                                     \
    X(NameTooLong, "The character name is too long (9 characters maximum)", kAlert)                                    \
    X(ImproperWord, "There is an improper word.", kAlert)                                                              \
    X(CannotCreateMoreCharacter, "You cannot create anymore character.", kAlert)                                       \
    X(ErrorCodePlain, "error(%d)", kPlain)                                                                             \
    X(ErrorCode, "error(%d)", kAlert)                                                                                  \
    X(InternalError, "Internal Error", kPlain)                                                                         \
    X(NotEnoughMoney, "Not enough money", kAlert)                                                                      \
    X(NotEnoughMana, "Not enough mana.", kAlert)                                                                       \
    X(MartialArtNotTrained, "You have not trained this martial art.", kAlert)                                          \
    X(NotEnoughSkills, "Not enough skills.", kAlert)                                                                   \
    X(MartialArtObtained, "Martial Art Obtained", kPlain)                                                              \
    X(BagFull, "Your bag is full.", kAlert)                                                                            \
    X(PetReleased, "Your pet monster is released.", kPlain)                                                            \
    X(PetTamed, "You have sucessfully tamed a pet monster.", kPlain)                                                   \
    X(CannotFindTheItem, "Cannot find the item.", kPlain)                                                              \
    X(IceCrystalCannotUnseal, "Ice Crystal item cannot not be unsealed.", kAlert)                                      \
    X(InternalErrorAlert, "Internal error.", kAlert)                                                                   \
    X(PetLevelUp, "Pet Monster %s Level Up[%d]", kGain)                                                                \
    X(PetGainedExperience, "Pet Monster %s has gained experience[%d]", kGain)                                          \
    X(PetWildnessHigh, "Pet Monster's Wildness is high(%d). It can flee", kPlain)                                      \
    X(PetNeedsSealOrFeed, "You need to seal or feed the monster.", kAlert)                                             \
    X(PetTransformed,                                                                                                  \
      "\xBE\xD6\xBF\xCF \xB8\xF3\xBD\xBA\xC5\xCD\xB0\xA1 \xB5\xD0\xB0\xA9\xB5\xC7"                                     \
      "\xBE\xFA\xBD\xC0\xB4\xCF\xB4\xD9. ",                                                                            \
      kGain)                                                                                                           \
    X(PetEvolved, "Pet Monster %s has evolved to %d", kGain)                                                           \
    X(PetRenameFailed, "Failed to change your pet's name.", kPlain)                                                    \
    X(PetRenamed, "Name of pet monster changed to %s.", kPlain)                                                        \
    X(PetHasNoSack, "Your pet monster does not have a sack.", kPlain)                                                  \
    X(NotAnEmptySpace, "Not an empty space", kAlert)                                                                   \
    X(PetSackNotEmpty, "Cannot detach the sack because the sack contains items.", kAlert)                              \
    X(NoPetToTrade, "You do not have a pet to trade.", kAlert)                                                         \
    X(NoSealedMonsterToTrade, "Cannot trade because there are no sealed monsters.", kPlain)                            \
    X(OverTheLimit, "Over the limit", kAlert)                                                                          \
    X(DurabilityRemaining, "'%s' %d  durability remaining.", kPlain)                                                   \
    X(ErrorNoSuchItem, "Error : There is no such item", kAlert)                                                        \
    X(NoSpaceToMoveItem, "There is no space to move this item.", kPlain)                                               \
    X(PutDownClothesBeforeHat, "Put down clothes before hat", kAlert)                                                  \
    X(ItemDoesNotExist, "Item does not exist", kPlain)                                                                 \
    X(RepairFeePaid, "Completed the repairing. Paid repair fee %u Jeon", kPlain)                                       \
    X(ErrorNoItem, "Error : No Item", kAlert)                                                                          \
    X(NoRightToGetIt, "You don't have a right to get it", kAlert)                                                      \
    X(NotEnoughMoneyInSack, "You don't have enough money in your sack.", kAlert)                                       \
    X(Error, "Error", kAlert)                                                                                          \
    X(MailCount, "You have %d messages.", kPlain)                                                                      \
    X(MailArrived, "%s has sent you a message.", kAlert)                                                               \
    X(PurchasedItem, "Purchased %s", kGain)                                                                            \
    X(PurchasedCount, "Purchased %s %d", kGain)                                                                        \
    X(ErrorFailedToBuy, "Error : Failed to buy the item.", kAlert)                                                     \
    X(BagFullCannotBuy, " %d Bag is full. Can't buy anymore", kAlert)                                                  \
    X(Sold, "Sold", kPlain)                                                                                            \
    X(CannotSell, "Cannot sell.", kAlert)                                                                              \
    X(StartTrading, "Start Trading", kPlain)                                                                           \
    X(TradeItemLockedAfterAccept, "You cannot move the item after accepting it.", kAlert)                              \
    X(TradeCancelledSackFull, "Automatically canceled because the sack is full.", kAlert)                              \
    X(TradeCancelled, "Cancel Trade", kAlert)                                                                          \
    X(TradeComplete, "Trade Complete", kPlain)                                                                         \
    X(StorageFeePaid, "%s Storage Fee [ %llu Jeon ] Paid", kAlert)                                                     \
    X(CannotInsert, "Cannot insert", kAlert)                                                                           \
    X(StashFull, "Your stash is full.", kAlert)                                                                        \
    X(IncorrectLocation, "Incorrect location", kPlain)                                                                 \
    X(NotEnoughSpace, "Not enough space.", kAlert)                                                                     \
    X(BlankAlert, "", kAlert)                                                                                          \
    X(SackFullCannotBuy, "You cannot buy anymore because your sack is full.", kPlain)                                  \
    X(NotEnoughMoneyPlain, "Not enough money", kPlain)                                                                 \
    X(CanUseSellingTag, "Can use Selling Tag", kAlert)                                                                 \
    X(CannotOpenShopBadMan, "Can't open a shop due to bad man", kAlert)                                                \
    X(CatchPhraseChanged, "You have changed your catch phrase.", kPlain)                                               \
    X(CatchPhraseTooLong, "The catch phrase is too long to be changed.", kPlain)                                       \
    X(PriceSet, "You have set the price at %u Jeon.", kPlain)                                                          \
    X(StoreBagFull, "Cannot register anymore because your store bag is full.", kPlain)                                 \
    X(ItemCannotBeSold, "This item cannot be sold.", kAlert)                                                           \
    X(ItemRetrieved, "You have retrieved the item.", kPlain)                                                           \
    X(CloseMyStore, "Close My Store", kPlain)                                                                          \
    X(OpenMyStore, "Open My Store", kPlain)                                                                            \
    X(StoreLicenseExpired, "Your store license has expired.", kPlain)                                                  \
    X(NoStoreLicense, "Cannot open a store because you do not have a store license.", kAlert)                          \
    X(SalesFeePaid, "You have paid a sales fee of %u Jeon and earned %u Jun.", kPlain)                                 \
    X(GuildShareTransferred, "%s jeon is tranferred to %s guild.", kPlain)                                             \
    X(Purchased, "Successfully purchased.", kPlain)                                                                    \
    X(StoreItemChanged, "The item information has been changed.", kPlain)                                              \
    X(StoreOwnerNotFound, "Cannot find the character who has opened the store.", kPlain)                               \
    X(GainExperienceBonus, "Gain Experience [%d + %d]", kGain)                                                         \
    X(GainExperience, "Gain Experience [ %d ]", kGain)                                                                 \
    X(FiveElementsGained, "Achieve Five Elements [%d]", kGain)                                                         \
    X(GainMoney, "Gain Money [ %d Jeon ]", kGain)                                                                      \
    X(GainItem, "Gain %s", kGain)                                                                                      \
    X(NotorietyDecreased, "Notoriety level has decreased by %d", kGain)                                                \
    X(ItemLost, "%s item has been lost.", kGain)                                                                       \
    X(PartyFightBetReturned, "Retrieving the betting money because the party fight is cancelled.", kGain)              \
    X(BetMoneyRetrieved, "Retrieved %d Jeon.", kGain)                                                                  \
    X(ActivateFunctionOfAnItem, "Activate Function of an item", kPlain)                                                \
    X(DeactivateFunctionOfAnItem, "deactivate Function of an item", kPlain)                                            \
    X(CreatedAParty, "Created a party", kPlain)                                                                        \
    X(JoinedParty, "Join %s's party.", kPlain)                                                                         \
    X(BecamePartyLeader, "%s became the party leader.", kPlain)                                                        \
    X(FriendAdded, "%s is added to your friends list.", kPlain)                                                        \
    X(RelationshipTerminated, "Relationship Terminated", kPlain)                                                       \
    X(NeedMoreFiveElementsTraining, "Need more Five Elements training", kAlert)                                        \
    X(AlreadyTrained, "Already trained", kAlert)                                                                       \
    X(GuildMarkRegistered, "The guild mark is registered.", kPlain)                                                    \
    X(GuildMarkDeleted, "The guild mark is deleted.", kPlain)                                                          \
    X(Deleted, "Deleted", kPlain)                                                                                      \
    X(RelationshipIsEstablished, "Relationship is established.", kPlain)                                               \
    X(CompletedTheQuest, "Completed the Quest", kPlain)                                                                \
    X(ObtainQuestItemAgain, "Obtain the quest item again", kPlain)                                                     \
    X(ObtainANewQuestBook, "Obtain a new quest book", kPlain)                                                          \
    X(CannotDelete, "Cannot Delete", kPlain)                                                                           \
    X(ItemCannotBeMixed, "This item cannot be mixed.", kAlert)                                                         \
    X(ItemCannotBeImbued, "This item cannot be imbued.", kAlert)                                                       \
    X(ItemIsImbued, "Item is imbued", kPlain)                                                                          \
    X(Extracted, "Extracted %s %d", kPlain)                                                                            \
    X(ItIsAbleToBeRecovered, "It is able to be recovered", kPlain)                                                     \
    X(CombineItemsDiffer, "Different kind of Combining items", kAlert)                                                 \
    X(RepairAtStore, "You must repair the items at the store.", kAlert)                                                \
    X(EnterAmountPlain, "Enter the amount.", kPlain)                                                                   \
    X(EnterAmount, "Enter the amount.", kAlert)                                                                        \
    X(ImbueShoesAndHats, "Imbue shoes and hats.", kPlain)                                                              \
    X(ImbueAccessories, "Imbue accessories.", kPlain)                                                                  \
    X(ImbueItemMissing, "Insert the item to be imbued.", kAlert)                                                       \
    X(SetItemPrice, "Set a price for the item.", kAlert)                                                               \
    X(Trading, "Trading", kPlain)                                                                                      \
    X(TradeItemsCannotMove, "Items in the trade window cannot be moved.", kAlert)                                      \
    X(RepairOnlyWeapons, "Only repair weapons.", kAlert)                                                               \
    X(RepairOnlyClothes, "Only repair clothes.", kAlert)                                                               \
    X(RepairOnlyShoesAndHats, "Only repair shoes and hats.", kAlert)                                                   \
    X(RepairOnlyRingsAndNecklaces, "Only repair rings and necklaces.", kAlert)                                         \
    X(CannotUseWhileStoreOpen, "Cannot use this while opening a store.", kPlain)                                       \
    X(NoTamedPet, "You do not have a tamed pet monster.", kPlain)                                                      \
    X(CannotMoveInPartyFight, "You cannot move while engaged in a party fight.", kPlain)                               \
    X(CannotMoveWithEventItems, "You cannot the event items while using them.", kPlain)                                \
    X(CannotMoveLowHealth, "Cannot move because you do not have enough health points.", kAlert)                        \
    X(UnableToMoveToTheArea, "Unable to move to the area.", kPlain)                                                    \
    X(NotConnectedOrNoSuchName, "Not connected or the Name does not exist.", kAlert)                                   \
    X(PersonalStoreClosed, "Your personal store is closed.", kAlert)                                                   \
    X(CannotCreateMoreCharacters, "Unable to create an additional character", kPlain)                                  \
    X(PriceTooHigh, "The price is too high.", kAlert)                                                                  \
    X(CannotPickUpMoreThan10, "Cannot pick up more than 10.", kAlert)                                                  \
    X(PickedUpMoney, "You have picked up %u Jeon", kPlain)                                                             \
    X(SetAPrice, "Set a price.", kAlert)                                                                               \
    X(CombineItemsMissing, "Put on the items to be combined", kAlert)                                                  \
    X(TradeRequestSent, "Request for trade complete.", kPlain)                                                         \
    X(UnavailableFunction, "Unavailable function", kAlert)                                                             \
    X(RelationEndSent, "Sent a message to end the relationship.", kPlain)                                              \
    X(OnlyPartyLeadersCanInvite, "Only party leaders can invite.", kAlert)                                             \
    X(PartyInviteSent, "Sent an invitation to join the party.", kPlain)                                                \
    X(GuildJoinRequestSent, "Request to join guild complete.", kPlain)                                                 \
    X(FriendInviteSent, "Sent an invitation to your friend.", kPlain)                                                  \
    X(TeacherStudentRequestSent, "Sent a message to become a teacher/student.", kPlain)                                \
    X(LoversRequestSent, "Sent a message to become lovers", kPlain)                                                    \
    X(EnterGuildName, "Enter the name of guild.", kAlert)                                                              \
    X(EnterATitle, "Enter a title.", kAlert)                                                                           \
    X(NoTargetSelected, "Target has not been selected.", kAlert)                                                       \
    X(NotInParty, "You have not joined any party.", kAlert)                                                            \
    X(WeaponIsRepaired, "Weapon is repaired.", kPlain)                                                                 \
    X(CanRepairClothes, "Can repair clothes.", kPlain)                                                                 \
    X(CanRepairShoesAndHats, "Can repair shoes and hats.", kPlain)                                                     \
    X(CanRepairRingsAndNecklaces, "Can reapir rings and necklaces.", kPlain)                                           \
    X(CanRepairAnything, "Can repair anything.", kPlain)                                                               \
    X(ImbueTheWeapon, "Imbue the weapon", kPlain)                                                                      \
    X(ImbueTheClothe, "Imbue the clothe", kPlain)                                                                      \
    X(ICanRepairEverything, "I can repair everything.", kPlain)                                                        \
    X(PleasePickFourNumbers, "Please pick four numbers.", kAlert)                                                      \
    X(LuckyTagIncorrectChoice, "Incorrect choice. Please try again on a new window.", kAlert)

enum class Notice {
#define QUOR_NOTICE_ID(id, text, colour) id,
    QUOR_NOTICES(QUOR_NOTICE_ID)
#undef QUOR_NOTICE_ID
};

struct NoticeRow {
    const char* text;
    int colour;
};

const NoticeRow& GetNotice(Notice notice);

// Shows the notice in the system message list.
void Notify(Notice notice);
void NotifyText(const char* text, int colour);

// Shows a notice whose text is a format, filled with values.
template<typename... Values> void Notify(Notice notice, Values... values)
{
    const NoticeRow& row = GetNotice(notice);
    std::string text;
    FormatString(&text, row.text, values...);
    NotifyText(text.c_str(), row.colour);
}
