// Amounts with thousands separators and the names of the maps.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/GameText.h"

namespace {

TEST(GameText, NumbersGetACommaEveryThreeDigitsFromTheRight)
{
    struct Case {
        long long value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234, "1,234"},
        {-123, "-123"},
        {-1000, "-1,000"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {-1234567, "-1,234,567"},
        {INT_MIN, "-2,147,483,648"},
        {INT_MAX, "2,147,483,647"},
        // money is unsigned 32-bit: above INT_MAX it stays positive.
        {2147483648LL, "2,147,483,648"},
        {4294967295LL, "4,294,967,295"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumberComma(c.value), c.text) << c.value;
}

TEST(GameText, ZoneNamesAndShortNames)
{
    struct Case {
        int id;
        const char* name;
        const char* shortName;
    };
    const Case cases[] = {
        {1, "Bizzare Rock", "Bizzare Rock"},
        {2, "Volcano Area", "Volcano"},
        {7, "Alpine Area", "Alpine"},
        {8, "?", "?"},
        {9, "", ""},
        {11, "Poison Magic Cave", "Poison Magic Cave"},
        {12, "Blood Evil Castle", "Blood Evil Castle"},
        {0, "?", "?"},
        {13, "?", "?"},
        {-1, "?", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetZoneName(c.id), c.name) << c.id;
        EXPECT_STREQ(GetZoneShortName(c.id), c.shortName) << c.id;
    }
}

} // namespace
