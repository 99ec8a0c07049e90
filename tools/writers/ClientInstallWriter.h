// A client installation as the launcher leaves it: the settings store with the installation
// folder and the version, and in the folder the word filter, the server list, the logo
// package, the ten mouse cursors the client reads at start-up and the character textures the
// engine loads by fixed id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writers/ImageWriter.h"
#include "writers/InfoDatWriter.h"

struct ClientInstallDesc {
    std::string installDir;
    // The settings store file (as QUOR_REGISTRY names it).
    std::string settingsPath;
    std::uint32_t version = 1;
    bool withWordFilter = true;
    bool withLogoPackage = true;
    bool withCursors = true;
    bool withCharacterTextures = true;
    // The least set both loading steps read: the index tables named in indexFiles (the
    // client's own list), the 57 resource packages, the two layouts, the character, sound,
    // effect and map files, and the two logo sounds in the logo package.
    bool withLoadingSet = false;
    std::vector<std::string> indexFiles;
    // The logo sounds without the rest of the loading set (the demo installation writes its own).
    bool withLogoSounds = false;
    std::vector<std::string> wordFilterLines = {"badword\tgoodword"};
    std::vector<InfoDatServer> servers = {{"127.0.0.1", 9100}};
};

// The models' specular texture, which the character renderer loads by this id; the
// installation keeps it in "character/special.qpk".
inline constexpr std::uint32_t kInstalledSpecularTextureId = 50000177;

// Writes the store and the files; false when something cannot be written.
bool WriteClientInstallation(ClientInstallDesc const& layout);
// Texture ids of the loading set: one per resource package (in package order), and the
// pictures of the loading window (frame 96) and the server list (frame 106).
inline constexpr std::uint32_t kLoadingSetFirstPackageTexture = 59000000;
inline constexpr std::uint32_t kLoadingWindowTexture = 50000100;
inline constexpr std::uint32_t kServerListTexture = 50000101;

// Writes "InstallDir" and "Version" into the settings store at `settingsPath`.
bool WriteClientSettings(std::string const& settingsPath, std::string const& installDir, std::uint32_t version);

// One of the installation's cursors: its file under the installation folder, its colour and
// hot spot; animated ones have two frames.
struct InstalledCursor {
    const char* file;
    std::uint32_t colour;
    int hotX;
    int hotY;
    bool animated;
};
inline constexpr int kInstalledCursorCount = 10;
// In the client's cursor kind order ("cursor/general.ani" first).
extern const InstalledCursor kInstalledCursors[kInstalledCursorCount];
// Animated cursors show frame 0 for 10 sixtieths of a second, then frame 1 for 20.
inline constexpr std::uint32_t kInstalledCursorRates[2] = {10, 20};

// Frame 0 or 1: 32 x 32, opaque where x <= y < 24 (a triangle with its tip at the top left),
// transparent elsewhere; frame 0 in the colour, frame 1 in its complement.
QuorTools::TestImage InstalledCursorFrame(InstalledCursor const& cursor, int frame);
// The file: a 32-bit cursor with its mask, or an animated cursor of both frames with the
// rates above and the sequence 0, 1.
std::vector<std::uint8_t> EncodeInstalledCursor(InstalledCursor const& cursor);
