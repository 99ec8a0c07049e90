// The launcher's command line: account|two more login fields| then anything else.
#include <cstddef>

#include "data/ClientApp.h"
#include "data/CommandLine.h"

namespace {

void AppendBounded(char* field, std::size_t capacity, std::size_t& length, char c)
{
    // mended: a field longer than its capacity is cut, never overflowed
    if (length < capacity) {
        field[length++] = c;
        field[length] = '\0';
    }
}

} // namespace

void ParseCommandLine(const char* text, int length)
{
    CClientApp& app = g_ClientApp;
    app.strAccount[0] = '\0';
    app.strLoginArgs[0] = '\0';
    app.strLoginExtra[0] = '\0';
    std::size_t accountLength = 0;
    std::size_t argsLength = 0;
    std::size_t extraLength = 0;
    if (text == nullptr) {
        return;
    }
    int separators = 0;
    // mended: the scan also stops at the terminator, never past the text
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        char const c = text[i];
        if (separators >= 3) {
            AppendBounded(app.strLoginExtra, CClientApp::kMaxLoginExtra, extraLength, c);
            continue;
        }
        if (c == '|') {
            ++separators;
        }
        if (separators == 0) {
            AppendBounded(app.strAccount, CClientApp::kMaxAccount, accountLength, c);
        }
        AppendBounded(app.strLoginArgs, CClientApp::kMaxLoginArgs, argsLength, c);
    }
}
