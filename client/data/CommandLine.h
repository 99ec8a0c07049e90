// The launcher's command line.
#pragma once

// Splits the launcher's text into account, login arguments and extra text.
void ParseCommandLine(const char* text, int length);
