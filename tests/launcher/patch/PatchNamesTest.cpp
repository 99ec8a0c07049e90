// Which names from the launcher server are accepted: one table of file names, local
// sub-folders, remote folders and zip entries.
#include <gtest/gtest.h>

#include <string>

#include "LauncherData.h"
#include "PatchNames.h"

namespace {

TEST(PatchNames, AcceptsOnlyNamesThatStayInsideTheInstallation)
{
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
        sPatchFileInfo entry;
        entry.strFileName = c.fileName;
        entry.strLocalFolder = c.localFolder;
        entry.strRemoteFolder = c.remoteFolder;
        entry.byType = c.type;
        std::string reason;
        EXPECT_EQ(IsPatchEntryAllowed(entry, reason), c.allowed)
            << "file \"" << c.fileName << "\" folder \"" << c.localFolder << "\" remote \"" << c.remoteFolder << "\"";
        EXPECT_EQ(reason.empty(), c.allowed) << c.fileName;
    }
}

TEST(PatchNames, ZipEntryNameDropsTheLastFourCharacters)
{
    EXPECT_EQ(ZipEntryName("table.idx.zip"), "table.idx");
    EXPECT_EQ(ZipEntryName("a.zip"), "a");
    EXPECT_EQ(ZipEntryName(".zip"), "");
}

} // namespace
