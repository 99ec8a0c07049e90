// The launcher's settings: the installation, its version and the game options, in the key
// the client reads too, and the launcher's own addresses.
#pragma once

#include <cstdint>
#include <string>

struct sLauncherOption {
    std::int32_t nDC = 1;
    std::int32_t nVD = 9;
    std::int32_t nPD = 9;
    std::int32_t nTD = 4;
    std::int32_t nEV = 10;
    std::int32_t nBV = 10;
    std::int32_t nGP = 0;
};

extern sLauncherOption g_LauncherOption;

// The launcher's own string settings.
struct sLauncherPages {
    std::string strNoticePage;
    std::string strNoticeBanner;
    std::string strEventPage;
    std::string strHomePage;
    std::string strBrowser;
};
extern sLauncherPages g_LauncherPages;

// 1 after reading everything (the installation is then the current folder); 0 after
// "Quor is not installed. \nPlease install Quor.".
int LoadRegistrySettings();
// Version := g_nRegVersion; 1, or 0 after the same box.
int SaveVersionToRegistry();
// The seven option values of g_LauncherOption; 1, or 0 after the same box when the key cannot
// be opened (nothing is then written). The key is opened at the moment of writing, never made.
int SaveOptionsToRegistry();
