/*
 * Checks the names a patch list carries before they become paths, and gives each download a
 * temporary name. IsPatchEntryAllowed builds on IsPlainName and IsPlainSubFolder, and both rest on
 * HasControlByte. PatchTempNames compares names through Folded, so names that differ only in
 * letter case count as one. Nothing here touches the file system.
 */
#include "PatchNames.h"

#include <set>

#include "LauncherData.h"

namespace {

// The path layer finds files without regard to letter case.
std::string Folded(std::string_view name)
{
    // Only ASCII A-Z are lowered. Bytes from 0x80 up stay as they are, so non-ASCII letters that
    // differ in case remain distinct.
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

} // namespace

bool HasControlByte(std::string_view text)
{
    for (char c : text) {
        // The cast keeps bytes from 0x80 up from reading as negative, which would otherwise make
        // them count as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || HasControlByte(name))
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}

// The folder is split on either separator and every part is checked. Any empty part is refused,
// whether from a doubled, leading or trailing separator. For example, "data\" gives "data" and
// then "" and fails.
bool IsPlainSubFolder(std::string_view folder)
{
    if (folder.empty())
        return true;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = folder.find_first_of("/\\", begin);
        const std::string_view part =
            folder.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (!IsPlainName(part))
            return false;
        if (end == std::string_view::npos)
            return true;
        begin = end + 1;
    }
}

std::string ZipEntryName(std::string_view fileName)
{
    // For example, "map.zip" gives "map". A name of four characters or fewer gives "", which
    // IsPlainName refuses. The last four characters are dropped without being checked.
    return fileName.size() > 4 ? std::string(fileName.substr(0, fileName.size() - 4)) : std::string();
}

// The checks run in a fixed order, and the first failure sets the reason. The remote folder is
// tested only for control bytes, so it may contain separators.
bool IsPatchEntryAllowed(const sPatchFileInfo& entry, std::string& reason)
{
    if (!IsPlainName(entry.strFileName)) {
        reason = "file name \"" + entry.strFileName + "\"";
        return false;
    }
    if (!IsPlainSubFolder(entry.strLocalFolder)) {
        reason = "local folder \"" + entry.strLocalFolder + "\"";
        return false;
    }
    // A CR or LF would end an FTP command early.
    if (HasControlByte(entry.strRemoteFolder)) {
        reason = "remote folder of \"" + entry.strFileName + "\"";
        return false;
    }
    if (entry.byType == PATCH_FILE_ZIP && !IsPlainName(ZipEntryName(entry.strFileName))) {
        reason = "zip entry of \"" + entry.strFileName + "\"";
        return false;
    }
    return true;
}

std::string InstallFolderPath(const std::string& installDir, const std::string& subFolder)
{
    // installDir's own trailing separator is neither added nor removed.
    return subFolder.empty() ? installDir : installDir + "\\" + subFolder;
}

std::vector<std::string> PatchTempNames(const std::vector<sPatchFileInfo>& files)
{
    // Every listed name is reserved up front, so a renamed duplicate can never take a name that a
    // later entry uses as its own.
    std::set<std::string> listed;
    for (const sPatchFileInfo& file : files)
        listed.insert(Folded(file.strFileName));
    std::set<std::string> taken;
    std::vector<std::string> names;
    names.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string name = files[i].strFileName;
        // Example: "a.dat", "A.DAT", "a.dat.2". The second entry clashes, and its base "A.DAT.2"
        // is listed, so it becomes "A.DAT.2.1". The third keeps its own name.
        if (taken.count(Folded(name)) != 0) {
            const std::string base = name + "." + std::to_string(i + 1);
            name = base;
            for (int extra = 1; listed.count(Folded(name)) != 0 || taken.count(Folded(name)) != 0; ++extra)
                name = base + "." + std::to_string(extra);
        }
        taken.insert(Folded(name));
        names.push_back(std::move(name));
    }
    return names;
}
