// A client installation as the launcher leaves it: the settings store with the installation
// folder and the version, and in the folder the word filter, the server list and the logo
// package the client reads at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "writers/InfoDatWriter.h"

struct ClientInstallSpec {
    std::string installDir;
    // The settings store file (as QUOR_REGISTRY names it).
    std::string settingsPath;
    std::uint32_t version = 1;
    bool withWordFilter = true;
    bool withLogoPackage = true;
    std::vector<std::string> wordFilterLines = {"badword\tgoodword"};
    std::vector<InfoDatServer> servers = {{"127.0.0.1", 9100}};
};

// Writes the store and the files; false when something cannot be written.
bool WriteClientInstallation(ClientInstallSpec const& layout);
// Writes "InstallDir" and "Version" into the settings store at `settingsPath`.
bool WriteClientSettings(std::string const& settingsPath, std::string const& installDir, std::uint32_t version);
