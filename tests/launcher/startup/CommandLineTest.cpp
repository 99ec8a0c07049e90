// The launcher's command line and Cmd.ini: the client command line, the session number and
// the host name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherData.h"

namespace {

// Expected state of the three globals after one parse: the client command line, the session number
// and the host name.
struct Fields {
    std::string client;
    int session;
    std::string host;
};

TEST(LauncherCommandLine, FieldsOfTheCommandLine)
{
    // 300 characters is longer than the 255-character cap on each field, so the case built from it
    // shows where the cut falls.
    const std::string longField(300, 'a');
    struct Case {
        const char* note;
        std::string line;
        bool hasArguments;
        Fields expected;
    };
    // Traced on the first case: the host is the first blank-ended word, "|alpha|beta|77|x"; the
    // client is what follows the first "|" up to the blank; the session is the client's third "|"
    // field, 77. Without a "|" in the first word, or with a blank right after it, the client stays
    // empty and the session 0. A session past the int range becomes 2147483647, and without
    // arguments all three fields are empty.
    const std::vector<Case> cases = {
        {"the example", "|alpha|beta|77|x y", true, {"alpha|beta|77|x", 77, "|alpha|beta|77|x"}},
        {"no \"|\"", "alpha beta", true, {"", 0, "alpha"}},
        {"a blank after the first \"|\"", "host | alpha|beta|7|x", true, {"", 0, "host"}},
        {"text before the first \"|\" is skipped", "host|a|b|12|c", true, {"a|b|12|c", 12, "host|a|b|12|c"}},
        {"a session that is not a number", "|a|b|x7|c", true, {"a|b|x7|c", 0, "|a|b|x7|c"}},
        {"a session beyond the int range is clamped",
         "|a|b|99999999999|c",
         true,
         {"a|b|99999999999|c", 2147483647, "|a|b|99999999999|c"}},
        {"fields over 255 characters are cut",
         "|" + longField + "|b|" + longField,
         true,
         {longField.substr(0, 255), 0, ("|" + longField).substr(0, 255)}},
        {"no arguments: the quoted program path", "\"/opt/quor/Quor\"", false, {"", 0, ""}},
    };
    for (const Case& c : cases) {
        // The globals are not reset between cases, so every expected empty or zero value also
        // shows that a parse clears what the previous case left.
        ParseLauncherCommandLine(c.line, c.hasArguments);
        EXPECT_EQ(std::string(g_szClientCmdLine), c.expected.client) << c.note;
        EXPECT_EQ(g_nSessionNumber, c.expected.session) << c.note;
        EXPECT_EQ(std::string(g_szHostName), c.expected.host) << c.note;
    }
}

TEST(LauncherCommandLine, FieldsOfCmdIni)
{
    struct Case {
        const char* note;
        std::string text;
        std::string client;
        int session;
    };
    // The 255-byte cut falls inside the trailing run of 300 'z', so the session field 5 is still
    // read whole.
    const std::string longText = "a|b|5|" + std::string(300, 'z');
    // Unlike the command line, the text is read from its first character with no skip to a "|": a
    // leading blank gives an empty client and session 0, and a CR or LF ends the line.
    const std::vector<Case> cases = {
        {"read from its first character", "alpha|beta|77|x y", "alpha|beta|77|x", 77},
        {"a text beginning with a blank", " alpha|beta|77|x", "", 0},
        {"a line break ends it", "a|b|3|c\r\nmore", "a|b|3|c", 3},
        {"only 255 bytes are read", longText, longText.substr(0, 255), 5},
    };
    for (const Case& c : cases) {
        // A marker is written before each parse; the final check shows ParseCmdIniText never
        // touches the host name.
        std::snprintf(g_szHostName, sizeof g_szHostName, "kept");
        ParseCmdIniText(c.text);
        EXPECT_EQ(std::string(g_szClientCmdLine), c.client) << c.note;
        EXPECT_EQ(g_nSessionNumber, c.session) << c.note;
        EXPECT_EQ(std::string(g_szHostName), "kept") << c.note;
    }
}

} // namespace
