/*
 * Checks that ParseCommandLine splits a command-line text into the account, login-argument and
 * extra fields of the global g_ClientApp. Each table case resets the global and fills the extra
 * field with leftover text first. This shows that the parser writes every field, even when the
 * expected value is empty. The second test covers a length that runs past the terminator, and a
 * null text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/ClientApp.h"
#include "data/CommandLine.h"

namespace {

// One parse: the input text, the length passed with it, and the three fields expected afterwards.
struct CommandLineCase {
    std::string text;
    int length; // -1: the whole text
    std::string account;
    std::string loginArgs;
    std::string extra;
};

TEST(ParseCommandLine, SplitsAtTheFirstAndThirdSeparator)
{
    // Each string is longer than the field it lands in, so the cases can check where the text is
    // cut.
    std::string const longName(25, 'n');
    std::string const veryLong(200, 'v');
    std::string const longExtra(300, 'e');
    // Worked case: "a|b|c|def" with length 7 passes only "a|b|c|d". The text up to the third
    // separator becomes the login arguments, and the remaining "d" becomes the extra.
    CommandLineCase const cases[] = {
        {"a|b|c|d e", -1, "a", "a|b|c|", "d e"},
        {"user|pw hash|key|", -1, "user", "user|pw hash|key|", ""},
        {"a|b|c|d|e", -1, "a", "a|b|c|", "d|e"},
        {"|||x", -1, "", "|||", "x"},
        {"", -1, "", "", ""},
        // Fewer than three separators: everything read goes to the login arguments.
        {"abc", -1, "abc", "abc", ""},
        {"a|b", -1, "a", "a|b", ""},
        // The given length ends the pass.
        {"a|b|c|def", 7, "a", "a|b|c|", "d"},
        {"a|b|c|def", 3, "a", "a|b", ""},
        // Over-long fields are cut at their capacities (19, 127, 255).
        {longName + "|b|c|x", -1, std::string(19, 'n'), longName + "|b|c|", "x"},
        {veryLong + "|b|c|x", -1, std::string(19, 'v'), std::string(127, 'v'), "x"},
        {"a|b|c|" + longExtra, -1, "a", "a|b|c|", std::string(255, 'e')},
    };
    for (auto const& c : cases) {
        g_ClientApp = CClientApp{};
        // Without this leftover value, an empty expected extra could not tell a cleared field from
        // one that was never written.
        std::strcpy(g_ClientApp.strLoginExtra, "stale");
        int const length = c.length < 0 ? static_cast<int>(c.text.size()) : c.length;
        ParseCommandLine(c.text.c_str(), length);
        EXPECT_EQ(std::string(g_ClientApp.strAccount), c.account) << c.text;
        EXPECT_EQ(std::string(g_ClientApp.strLoginArgs), c.loginArgs) << c.text;
        EXPECT_EQ(std::string(g_ClientApp.strLoginExtra), c.extra) << c.text;
    }
}

TEST(ParseCommandLine, StopsAtTheTerminatorWhenTheLengthSaysMore)
{
    // Exactly sized, so a read past the terminator is caught by the address sanitizer.
    char* text = new char[6];
    std::memcpy(text, "a|b|c", 6);
    ParseCommandLine(text, 100);
    EXPECT_STREQ(g_ClientApp.strAccount, "a");
    EXPECT_STREQ(g_ClientApp.strLoginArgs, "a|b|c");
    EXPECT_STREQ(g_ClientApp.strLoginExtra, "");
    delete[] text;

    // The earlier call left "a" in the account, so these checks show that a null text empties the
    // fields rather than keeping them.
    ParseCommandLine(nullptr, 10);
    EXPECT_STREQ(g_ClientApp.strAccount, "");
    EXPECT_STREQ(g_ClientApp.strLoginArgs, "");
}

} // namespace
