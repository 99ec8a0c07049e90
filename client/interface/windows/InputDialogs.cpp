/*
 * Applies each number dialog's setup table to its window: its position, its captions, and a length
 * limit with digits-only input on its edit.
 */
#include "interface/windows/InputDialogs.h"

#include "interface/WindowIds.h"
#include "interface/windows/SetupRows.h"

namespace {

using namespace setup_rows;
using Amount = AmountControl;
using Price = ItemPriceControl;
using Money = MoneyInputControl;

// The amount edit starts at 1 and takes at most 12 digits.
constexpr SetupRow kAmount[] = {
    At(400, 300),
    Caption(Amount::Label, "Amount"),
    Caption(Amount::Ok, "Ok"),
    Caption(Amount::Cancel, "Cancel"),
    Limit(Amount::Edit, 12),
    Digits(Amount::Edit),
    Number(Amount::Edit, 1),
};
// The price edit starts at 0 and takes at most 9 digits.
constexpr SetupRow kItemPrice[] = {
    At(400, 300),
    Caption(Price::Title, "Set a price for the item."),
    Caption(Price::Label, "Selling Price"),
    Caption(Price::Ok, "Ok"),
    Caption(Price::Cancel, "Cancel"),
    Limit(Price::Edit, 9),
    Digits(Price::Edit),
    Number(Price::Edit, 0),
};
// The money edit gets no starting number, only the 9-digit limit.
constexpr SetupRow kMoneyInput[] = {
    At(400, 300),          Caption(Money::Ok, "Ok"), Caption(Money::Cancel, "Cancel"),
    Limit(Money::Edit, 9), Digits(Money::Edit),
};

} // namespace

void SetupAmountWindow()
{
    ApplySetup(WND_AMOUNT, kAmount);
}
void SetupItemPriceWindow()
{
    ApplySetup(WND_ITEM_PRICE, kItemPrice);
}
void SetupMoneyInputWindow()
{
    ApplySetup(WND_MONEY_INPUT, kMoneyInput);
}
