// The three option windows: game, environment and trade, three tab pages over the working copy
// of the options. Ok keeps the copy and saves it, Cancel drops it.
#pragma once

#include "interface/windows/Controls.h"

// WND_OPTION_GAME: six on-off choices (0 on, 1 off) with their captions.
enum class GameOptionControl : int {
    Title = 0,
    Close = 2,
    GameTab = 4,
    EnvironmentTab = 5,
    TradeTab = 6,
    WhisperOn = 7,
    AcceptRelation = 8,
    AcceptTrade = 9,
    ShowDialogue = 10,
    ShowCharName = 11,
    ShowMonsterName = 12,
    WhisperOnLabel = 13,
    AcceptRelationLabel = 14,
    AcceptTradeLabel = 15,
    ShowDialogueLabel = 16,
    ShowCharNameLabel = 17,
    ShowMonsterNameLabel = 18,
    Ok = 19,
    Cancel = 20,
};
// WND_OPTION_ENVIRONMENT: four sliders of ten steps, each with its caption and its step shown.
enum class EnvironmentOptionControl : int {
    Title = 0,
    Close = 2,
    GameTab = 4,
    EnvironmentTab = 5,
    TradeTab = 6,
    ViewRange = 11,
    Detail = 12,
    Music = 13,
    Effects = 14,
    ViewRangeLabel = 15,
    DetailLabel = 16,
    MusicLabel = 17,
    EffectsLabel = 18,
    ViewRangeStep = 19,
    DetailStep = 20,
    MusicStep = 21,
    EffectsStep = 22,
    Ok = 23,
    Cancel = 24,
};
// WND_OPTION_TRADE: the trade money limit and the purchase and selling limits.
enum class TradeOptionControl : int {
    Title = 2,
    Close = 3,
    GameTab = 5,
    EnvironmentTab = 6,
    TradeTab = 7,
    Ok = 8,
    Cancel = 9,
    MoneyLimit = 10,
    Picture = 11,
    PurchaseLimitUp = 12,
    SellLimitUp = 13,
    PurchaseLimitDown = 14,
    SellLimitDown = 15,
    SellLimitLabel = 18,
    PurchaseLimitLabel = 19,
    PurchaseLimit = 20,
    SellLimit = 21,
    Plus = 22,
    Blank = 23,
};

void SetupOptionWindows();
// Each page shows the working copy as it stands.
void OnOpenGameOptions();
void OnOpenEnvironmentOptions();
void OnOpenTradeOptions();
// The trade page's money limit from the working copy, after the amount window changed it.
void ShowTradeMoneyLimit();
// The game page's own tab pressed, as the option key opens it.
void PressGameOptionTab();

// The pages' tab buttons, Ok, Cancel, and the environment's sliders and trade's limit steps.
void OnOptionGameEvent(int value);
void OnOptionEnvironmentEvent(int value);
void OnOptionTradeEvent(int value);
