// The name test against the forbidden-character file in the current folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ScopedTempDir.h"
#include "data/NameCodes.h"
#include "writers/NameCodeWriter.h"

namespace {

constexpr std::uint16_t kHangulGa = 0xA1B0; // the bytes B0 A1
// Each code is a pair of adjacent name bytes with the first byte in the low half. Here a space
// (0x20) is followed by 'c' (0x63), a pair that the name "ab cd" contains.
constexpr std::uint16_t kSpaceC = 0x6320; // " c"

// Filler codes are made of two 0x01 bytes, a pair no test name contains; they push a chosen code
// into a given slot.
std::vector<std::uint16_t> Filler(std::size_t count)
{
    return std::vector<std::uint16_t>(count, 0x0101);
}

TEST(NameCodesTest, NamesAgainstTheFile)
{
    struct Case {
        const char* what;
        std::optional<std::string> file; // none: no file
        std::string name;
        int allowed;
    };
    // late puts the space-c code just past the NAME_CODE_COUNT codes that are read, and last puts
    // it in the final slot that is read.
    std::vector<std::uint16_t> late = Filler(NAME_CODE_COUNT);
    late.push_back(kSpaceC);
    std::vector<std::uint16_t> last = Filler(NAME_CODE_COUNT - 1);
    last.push_back(kSpaceC);
    const std::string plain = MakeNameCodeFile({{kHangulGa, kSpaceC}});
    // allowed is 1 when no listed code occurs in the name and 0 otherwise. With no file every name
    // is refused, while an empty name passes when the file exists. A CR LF pair in the file ends
    // the list, and only the codes before it count.
    const std::vector<Case> cases = {
        {"letters and digits", plain, "Abc123", 1},
        {"letters and digits, no file", std::nullopt, "Abc123", 0},
        {"empty name", plain, "", 1},
        {"space then c listed", plain, "ab cd", 0},
        {"space then c not listed", MakeNameCodeFile({{kHangulGa}}), "ab cd", 1},
        {"listed syllable", plain, "x\xB0\xA1", 0},
        {"unlisted syllable", plain, "\xB0\xA2", 1},
        // '0' and 'z' stand alone, so the code they would make is never formed
        {"0 and z alone", MakeNameCodeFile({{0x7A30}}), "0z", 1},
        {"slash pairs", MakeNameCodeFile({{0x612F}}), "/a", 0},
        {"brace pairs", MakeNameCodeFile({{0x617B}}), "{a", 0},
        {"CR LF first holds the end only", "\r\n" + MakeNameCodeFile({{kSpaceC}}), "ab cd", 1},
        {"CR LF in the name is the end code", "\r\n", "a\r\nb", 0},
        {"no codes after the end", MakeNameCodeFile({{0x0A0D, kSpaceC}}), "ab cd", 1},
        {"the 983rd code is read", MakeNameCodeFile({last, false}), "ab cd", 0},
        {"the 984th code is not", MakeNameCodeFile({late, false}), "ab cd", 1},
        {"lone last byte pairs with zero", MakeNameCodeFile({{0x0081}}), "ab\x81", 0},
        {"odd last byte is no code", std::string("\x20", 1), " ", 1},
        {"odd byte after codes", MakeNameCodeFile({{kSpaceC}, false, true}), "ab cd", 0},
    };
    // Restores the working folder after the loop moves into each case's own folder.
    CurrentDirectoryGuard guard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir dir;
        std::filesystem::current_path(dir.Path());
        // Cases without a file leave their folder empty.
        if (c.file)
            dir.Write(NAME_CODE_FILE, *c.file);
        EXPECT_EQ(IsNameAllowed(c.name.c_str()), c.allowed);
    }
}

TEST(NameCodesTest, TheFileIsReadOnEveryTest)
{
    CurrentDirectoryGuard guard;
    ScopedTempDir dir;
    std::filesystem::current_path(dir.Path());
    dir.Write(NAME_CODE_FILE, MakeNameCodeFile({}));
    // Rewriting the file between the two checks shows that nothing from the earlier call is kept.
    EXPECT_EQ(IsNameAllowed("ab cd"), 1);
    dir.Write(NAME_CODE_FILE, MakeNameCodeFile({{kSpaceC}}));
    EXPECT_EQ(IsNameAllowed("ab cd"), 0);
}

TEST(NameCodesTest, TheWalkStaysInsideTheName)
{
    // The walk is driven directly with a table, skipping the file; slots not set stay zero.
    NameCodeTable codes{};
    codes[0] = 0x0081;
    // Exactly the name's bytes, no terminator after them.
    const std::vector<char> held = {'a', 'b', '\x81'};
    // The last byte 0x81 pairs with a zero high byte, which matches slot 0.
    EXPECT_TRUE(NameHasListedCode(std::string_view(held.data(), held.size()), codes));
    codes[0] = 0x4181;
    // 0x4181 would need 0x41 after the last byte, which the view does not hold, so the walk must
    // not read past its end.
    EXPECT_FALSE(NameHasListedCode(std::string_view(held.data(), held.size()), codes));
    // A zero byte ends the name: what follows it is not walked.
    EXPECT_FALSE(NameHasListedCode(std::string_view("ab\0\x81\x41", 5), codes));
}

} // namespace
