// Makes a patch set: the files a download server serves, and the launcher server's two
// messages that announce them (LSC_PATCH_FILE_LIST and LSC_PATCH_SERVER_INFO) as the scripted
// server's JSON, each file with its CRC-32.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PatchFileDesc {
    std::string fileName;
    std::uint8_t type = 1;
    std::string localFolder; // Windows separators as the server sends them
    std::string remoteFolder; // prefix of the download address, "" or ending in "/"
    std::vector<std::uint8_t> contents;
    bool wrongCrc = false; // the list names a CRC-32 the file does not have
    bool served = true; // false: listed but missing on the server
};

struct PatchSetDesc {
    std::int32_t version = 2;
    std::string host = "127.0.0.1";
    std::string user = "patch";
    std::string password = "secret";
    bool http = true;
    std::vector<PatchFileDesc> files;
};

// The CRC-32 the list carries for the file (zlib's).
std::uint32_t PatchFileCrc(const PatchFileDesc& file);
// Writes the served files below `serveRoot` (remote folder, then file name); false on failure.
bool WritePatchFiles(const PatchSetDesc& set, const std::string& serveRoot);
// The two messages, comma-separated, for a scripted server "send" step.
std::string PatchSetMessages(const PatchSetDesc& set);
// A JSON string literal of `text` (bytes 0-255 as code points).
std::string JsonString(const std::string& text);
