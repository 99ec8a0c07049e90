// Which names from the launcher server are accepted: one table of file names, local
// sub-folders, remote folders and zip entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LauncherData.h"
#include "PatchNames.h"

namespace {

// Each row goes through IsPatchEntryAllowed. A refused row must also fill the reason, and an
// accepted row must leave it empty. The rows take backslash and slash in folders alike, and refuse
// any empty, "." or ".." component, absolute or drive-letter folders, colons, control characters
// and CR/LF. For type 2, the file name must still give a usable entry name once its last four
// characters are gone.
TEST(PatchNames, AcceptsOnlyNamesThatStayInsideTheInstallation)
{
    // One row holds the four sPatchFileInfo fields that decide acceptance, plus the expected
    // answer.
    struct Case {
        const char* fileName;
        const char* localFolder;
        const char* remoteFolder;
        std::uint8_t type;
        bool allowed;
    };
    const Case cases[] = {
        {"table.idx", "", "patch/", 1, true},
        {"table.idx", "data", "", 1, true},
        {"table.idx", "data\\sub", "", 8, true},
        {"table.idx", "data/sub", "/patch/v2/", 1, true},
        {"table.idx.zip", "data", "", 2, true},
        {"..\\..\\x", "", "", 1, false},
        {"../x", "", "", 1, false},
        {"..", "", "", 1, false},
        {".", "", "", 1, false},
        {"", "", "", 1, false},
        {"a:b", "", "", 1, false},
        {"x\ty", "", "", 1, false},
        {"x", "/tmp/x", "", 1, false},
        {"x", "\\tmp", "", 1, false},
        {"x", "C:x", "", 1, false},
        {"x", "C:\\Windows", "", 1, false},
        {"x", "a\\\\b", "", 1, false}, // an empty component
        {"x", "a\\", "", 1, false},
        {"x", "data\\..\\..", "", 1, false},
        {"x", "data\\.", "", 1, false},
        {"x", "", "patch\r\nDELE x/", 1, false}, // a CR or LF would end an FTP command
        {".zip", "", "", 2, false}, // no entry name left
        {"...zip", "", "", 2, false}, // the entry would be ".."
        {"abcd", "", "", 2, false},
        {"abcd", "", "", 5, true}, // only a zip patch needs an entry name
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh entry, so no field set by an earlier row can carry into
        // this one.
        sPatchFileInfo entry;
        entry.strFileName = c.fileName;
        entry.strLocalFolder = c.localFolder;
        entry.strRemoteFolder = c.remoteFolder;
        entry.byType = c.type;
        std::string reason;
        EXPECT_EQ(IsPatchEntryAllowed(entry, reason), c.allowed)
            << "file \"" << c.fileName << "\" folder \"" << c.localFolder << "\" remote \"" << c.remoteFolder << "\"";
        // The reason is filled exactly when the entry is refused, so an accepted entry with a
        // leftover reason fails here.
        EXPECT_EQ(reason.empty(), c.allowed) << c.fileName;
    }
}

// Every name here ends in ".zip". For example, "a.zip" has five characters and gives "a", while
// ".zip" leaves nothing.
TEST(PatchNames, ZipEntryNameDropsTheLastFourCharacters)
{
    EXPECT_EQ(ZipEntryName("table.idx.zip"), "table.idx");
    EXPECT_EQ(ZipEntryName("a.zip"), "a");
    EXPECT_EQ(ZipEntryName(".zip"), "");
}

// The first entry of a name keeps it. A later entry whose name matches an earlier one, ignoring
// letter case, gets "." plus its 1-based position in the list: the third entry "DATA.BIN" becomes
// "DATA.BIN.3". If that result is a name the list itself uses, ".1" is added: the second "a" would
// be "a.2", which the third entry holds, so it gets "a.2.1".
TEST(PatchNames, EachEntryHasATemporaryNameOfItsOwn)
{
    struct Case {
        const char* name;
        std::vector<const char*> files;
        std::vector<const char*> tempNames;
    };
    const Case cases[] = {
        {"distinct names are kept", {"a.bin", "b.bin"}, {"a.bin", "b.bin"}},
        {"a second one of a name takes its number", {"data.bin", "data.bin"}, {"data.bin", "data.bin.2"}},
        {"letter case aside", {"Data.bin", "x", "DATA.BIN"}, {"Data.bin", "x", "DATA.BIN.3"}},
        {"never a name the list uses", {"a", "a", "a.2"}, {"a", "a.2.1", "a.2"}},
        {"three of one name", {"t", "t", "t"}, {"t", "t.2", "t.3"}},
    };
    for (const Case& c : cases) {
        // Only strFileName is set; the temporary names depend on the file names alone.
        std::vector<sPatchFileInfo> files(c.files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            files[i].strFileName = c.files[i];
        // One name comes back for each entry, in list order.
        const std::vector<std::string> names = PatchTempNames(files);
        EXPECT_EQ(names, std::vector<std::string>(c.tempNames.begin(), c.tempNames.end())) << c.name;
    }
}

} // namespace
