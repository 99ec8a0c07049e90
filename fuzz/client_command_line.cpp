// The client's command line, as the launcher hands it over: any bytes, with or without a
// terminator, are split into the account, the login arguments and the extra text without
// reading past the text or writing past the fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/ClientApp.h"
#include "data/CommandLine.h"

namespace {

void RequireField(const char* field, std::size_t capacity)
{
    if (std::memchr(field, '\0', capacity + 1) == nullptr)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte says how much of the rest the length covers: a length short of the text
    // and one that reaches its end (the copy has no terminator).
    if (size == 0)
        return 0;
    const std::vector<char> text(data + 1, data + size);
    const int length = (data[0] & 1) != 0 ? static_cast<int>(text.size()) : static_cast<int>(text.size() / 2);
    ParseCommandLine(text.data(), length);
    const CClientApp& app = g_ClientApp;
    RequireField(app.strAccount, CClientApp::kMaxAccount);
    RequireField(app.strLoginArgs, CClientApp::kMaxLoginArgs);
    RequireField(app.strLoginExtra, CClientApp::kMaxLoginExtra);
    // The account is the login arguments' start, up to the first separator.
    const std::size_t account = std::strlen(app.strAccount);
    if (std::strncmp(app.strAccount, app.strLoginArgs, account) != 0 || std::strchr(app.strAccount, '|') != nullptr)
        std::abort();
    return 0;
}
