/*
 * Prepares a patch set: writes the files a download server should serve under a root folder, and
 * renders the two launcher messages as scripted-server JSON. The CRC in each list entry comes from
 * PatchFileCrc. Files marked wrongCrc are therefore served intact while the list names another
 * value.
 */
#include "writers/PatchSetWriter.h"

#include <zlib.h>

#include <cstdio>

#include "writers/WriteFile.h"

std::uint32_t PatchFileCrc(const PatchFileDesc& file)
{
    const auto crc =
        static_cast<std::uint32_t>(crc32(0L, file.contents.data(), static_cast<uInt>(file.contents.size())));
    // Flipping the low 16 bits always gives a value that differs from the true CRC-32.
    return file.wrongCrc ? crc ^ 0xFFFFu : crc;
}

bool WritePatchFiles(const PatchSetDesc& set, const std::string& serveRoot)
{
    for (const PatchFileDesc& file : set.files) {
        if (!file.served)
            continue;
        std::string folder = file.remoteFolder;
        // Leading slashes are stripped so the path stays below serveRoot. The folder is joined to
        // the file name directly, so a non-empty folder must end in "/".
        while (!folder.empty() && folder.front() == '/')
            folder.erase(folder.begin());
        if (!WriteFileBytes(serveRoot + "/" + folder + file.fileName, file.contents.data(), file.contents.size()))
            return false;
    }
    return true;
}

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string PatchSetMessages(const PatchSetDesc& set)
{
    std::string list = "{\"opcode\": \"0x2043\", \"fields\": [[\"u32\", " + std::to_string(set.version) +
                       "], [\"u16\", " + std::to_string(set.files.size()) + "]";
    for (const PatchFileDesc& file : set.files) {
        // Each entry is two zero u32 fields, then name, CRC, type, remote folder and local folder.
        list += ", [\"u32\", 0], [\"u32\", 0], [\"str\", " + JsonString(file.fileName) + "], [\"u32\", " +
                std::to_string(PatchFileCrc(file)) + "], [\"u8\", " + std::to_string(file.type) + "], [\"str\", " +
                JsonString(file.remoteFolder) + "], [\"str\", " + JsonString(file.localFolder) + "]";
    }
    list += "]}";
    const std::string info = "{\"opcode\": \"0x2045\", \"fields\": [[\"str\", " + JsonString(set.host) +
                             "], [\"str\", " + JsonString(set.user) + "], [\"str\", " + JsonString(set.password) +
                             "], [\"u8\", " + std::string(set.http ? "1" : "0") + "]]}";
    return list + ", " + info;
}
