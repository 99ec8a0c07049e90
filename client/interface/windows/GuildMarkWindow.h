// The guild mark registration: the player's own "mark.bmp" checked, shown and sent.
#pragma once

#include <string>
#include <vector>

#include "interface/windows/Controls.h"
#include "win32/Types.h"

// WND_GUILD_MARK_REGISTER.
enum class GuildMarkRegisterControl : int { Text = 1, Preview = 3, Register = 4, Cancel = 5 };

void SetupGuildMarkRegisterWindow();

// A mark file's checks, each failure with the message it gives.
enum class GuildMarkCheck { Ok, NoImage, NotBmp, WrongSize, Not24Bits };

// The mark file read whole: "mark.bmp", or "mark.bmp.bmp" when the first is no image.
struct sGuildMarkFile {
    GuildMarkCheck check = GuildMarkCheck::NoImage;
    std::vector<BYTE> bytes;
};

sGuildMarkFile CheckGuildMarkFile();
// The mark's 768 pixel bytes from the file's pixel data offset; false when the offset or the
// pixels lie beyond the file's end.
bool GuildMarkPixels(const std::vector<BYTE>& file, std::string& pixels);

// Checks the mark file, shows it in the registration window and opens the window; a failed
// check says why and opens nothing.
void OpenGuildMarkRegister();

// WND_GUILD_MARK_REGISTER: Register sends the mark, Cancel closes.
void OnGuildMarkRegisterEvent(int value);
