// What the launcher server may name: patch files, local sub-folders and remote folders are
// checked before anything is downloaded, so every install path stays inside the installation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sPatchFileInfo;

// One plain path component: not empty, not "." or "..", no "/", "\", ":" or control byte.
bool IsPlainName(std::string_view name);
// Empty (the installation folder itself), or plain components separated by "\" or "/".
bool IsPlainSubFolder(std::string_view folder);
bool HasControlByte(std::string_view text);
// The name a zip patch's entry has: the file name without its last 4 characters.
std::string ZipEntryName(std::string_view fileName);
// Whether the entry may be patched; when not, `reason` says which name is refused.
bool IsPatchEntryAllowed(const sPatchFileInfo& entry, std::string& reason);
// The folder an entry installs into: the installation folder, then "\" and the sub-folder.
std::string InstallFolderPath(const std::string& installDir, const std::string& subFolder);
// The names the downloads take in the temporary folder, one per entry in list order: a file's
// own name, unless an earlier entry took it (letter case aside); then its name with the entry's
// number appended, made unique among all names of the list.
std::vector<std::string> PatchTempNames(const std::vector<sPatchFileInfo>& files);
