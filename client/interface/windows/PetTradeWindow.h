// The pet trade's two windows: the seller's price and the buyer's view of the offered pet.
#pragma once

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_PET_PRICE.
enum class PetPriceControl : int { Cancel = 1, Ok = 2, Label = 3, Text = 4, Edit = 6 };
// WND_PET_TRADE_INFO.
enum class PetTradeInfoControl : int {
    Cancel = 1,
    Ok = 2,
    Question = 3,
    Type = 4,
    Name = 5,
    Damage = 6,
    Accuracy = 7,
    Defense = 8,
    Life = 9,
    Price = 10,
    TypeLabel = 11,
    NameLabel = 12,
    DamageLabel = 13,
    AccuracyLabel = 14,
    DefenseLabel = 15,
    LifeLabel = 16,
    PriceLabel = 17,
    Title = 18,
};

// The pet offered to this player, as the trade information window shows it.
struct PetTradeOffer {
    const char* type = "";
    const char* name = "";
    WORD damage = 0;
    WORD accuracy = 0;
    WORD defense = 0;
    WORD life = 0;
    DWORD price = 0;
};

// The price window with an empty edit that has the focus.
void ShowPetPriceWindow();
// The offer's fields into the trade information window, which is then opened.
void ShowPetTradeInfo(const PetTradeOffer& offer);

void SetupPetPriceWindow();
void SetupPetTradeInfoWindow();

// Cancel closes; Ok or Enter offers the first pet at the typed price.
void OnPetPriceEvent(int value);
// Ok buys the offered pet, Cancel refuses it; any control closes the window.
void OnPetTradeInfoEvent(int value);
