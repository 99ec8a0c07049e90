// The Ok/Cancel notice's buttons: the action of each notice kind, run with the button pressed
// (1 the first, 2 the second). The raiser stored what the action needs in CLocalPlayer's request
// fields; the actions read them and leave them as they are.
#pragma once

// WND_NOTICE: value = kind << 16 | button. Runs the kind's action, then hides the notice and
// deletes the pop-up menu and sub-menu, in the order each kind needs. A button other than 1
// and 2 is not an answer and changes nothing.
void OnNoticeEvent(int value);

// One action a kind.
void OnTradeRequestNotice(int button);
void OnPartyCreateRequestNotice(int button);
void OnPartyJoinRequestNotice(int button);
void OnFriendRequestNotice(int button);
void OnPartyExpelNotice(int button);
void OnGuildJoinRequestNotice(int button);
void OnCharacterDeleteNotice(int button);
void OnGuildExpelNotice(int button);
void OnGuildEstablishNotice(int button);
void OnFightChallengeNotice(int button);
void OnGuildMonumentBetNotice(int button);
void OnGuildMonumentGiveUpNotice(int button);
void OnRelationRequestNotice(int button);
void OnRelationPartyJoinNotice(int button);
// Ok asks to bring the pet chosen from the resurrection list back with the potion in use.
void OnResurrectNotice(int button);
// Ok seals the shown pet into the Ice Crystal in use, while it is on the shown page.
void OnPetSealNotice(int button);
void OnGuildRankChangeNotice(int button);
void OnGuildQuitNotice(int button);
void OnGuildMarkDeleteNotice(int button);
// Deletes the quest that was selected when Delete was pressed.
void OnQuestDeleteNotice(int button);
// Ok deletes the mail selected in the mailbox.
void OnMailDeleteNotice(int button);
// Ok sends the composed mail to the checked entries and the typed name.
void OnMailSendNotice(int button);
// The held goods of a visited store bought, asking again at the trade limit.
void OnStoreBuyNotice(int button);
// The held goods of an NPC shop bought although the trade limit is reached.
void OnSellProtectedNotice(int button);
// The held goods of a visited store bought although the trade limit is reached.
void OnStoreSellProtectedNotice(int button);
// The held bag item sold although the trade options protect it.
void OnDropSellProtectedNotice(int button);
void OnItemRecoverNotice(int button);
void OnItemDiscardNotice(int button);
void OnRelationEndChooseNotice(int button);
void OnRelationEndConfirmNotice(int button);
void OnGuildWarApplyNotice(int button);
void OnGuildWarRewardNotice(int button);
void OnCharacterDeleteFinalNotice(int button);
