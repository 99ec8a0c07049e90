// The settings store: a typed key/value text file that a person can read and edit.
//
//   [HKLM\Software\Tolmera\Quor Online]
//   InstallDir=str:/home/me/quor
//   Version=dword:1204
//
// Every query reads the file afresh (the launcher and the client share it); every change
// rewrites it through a temporary file and a rename, so a reader never sees half a file.
// Lines that cannot be understood are skipped when reading and kept as they are when writing.
#include "win32/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include "shared/FileCloser.h"
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Compares case-insensitively, folding only ASCII A to Z; every other byte, multi-byte code page
// text included, must match exactly. Strings of different length fail before any byte is looked
// at, so "InstallDir" matches "installdir" but not "InstallDir ".
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The type decides which field counts: text for REG_SZ, number for REG_DWORD; the other field
// keeps its default.
struct Value {
    DWORD type = REG_NONE;
    std::string text;
    DWORD number = 0;
};

// One line of the file: a value, or text kept verbatim (blank, comment, damaged).
struct Line {
    std::string name; // empty for a verbatim line
    Value value;
    // Used only when name is empty; RenderDocument writes it back byte for byte, carriage returns
    // included.
    std::string raw;
};

struct Section {
    std::string path; // "HKLM\Software\Tolmera\Quor Online"
    std::vector<Line> lines;
};

// The whole file in memory, in file order. Each section path appears once, because ParseDocument
// merges a repeated header into the section found by Find.
struct Document {
    std::vector<std::string> preamble; // lines before the first header
    std::vector<Section> sections;

    // Linear, case-insensitive search, so "hklm\software" finds "HKLM\Software". The pointer stays
    // valid only until sections grows, since push_back may move the elements.
    Section* Find(std::string_view path)
    {
        for (auto& section : sections) {
            if (EqualNoCase(section.path, path)) {
                return &section;
            }
        }
        return nullptr;
    }
};

// Strings are stored with \\, \n, \r and \xNN for other control bytes, so one value stays
// on one line; every other byte (code page 949 included) is written as it is.
std::string EscapeText(std::string_view text)
{
    // Backslashes are doubled so UnescapeText can undo every escape exactly; for example a tab
    // inside "a<tab>b" is stored as "a\x09b".
    std::string out;
    for (char c : text) {
        auto const u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Returns -1 for anything that is not a hex digit, which is how UnescapeText rejects a malformed
// \x escape.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A backslash that starts no known escape is kept, so hand-written paths survive.
std::string UnescapeText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char const c = text[i];
        // A backslash that is the last character has nothing to escape and is copied as is.
        if (c != '\\' || i + 1 >= text.size()) {
            out.push_back(c);
            continue;
        }
        char const next = text[i + 1];
        if (next == '\\') {
            out.push_back('\\');
            ++i;
        } else if (next == 'n') {
            out.push_back('\n');
            ++i;
        } else if (next == 'r') {
            out.push_back('\r');
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && HexDigit(text[i + 2]) >= 0 && HexDigit(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3])));
            i += 3;
        } else {
            // An unknown escape keeps its backslash, and the following character is copied on the
            // next iteration, so "C:\dir" reads back unchanged.
            out.push_back(c);
        }
    }
    return out;
}

// Only trailing blanks are trimmed; the digits must start right after "dword:", because from_chars
// skips no leading blanks.
std::optional<DWORD> ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    int base = 10;
    // The size check means "0x" alone stays base 10 and then fails at the 'x'. An example of base
    // 16: "0x4B4" parses as 1204.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // Parsing into 64 bits lets values above 0xFFFFFFFF be rejected instead of wrapping:
    // "4294967296" gives nullopt. A minus sign is refused by from_chars for an unsigned type.
    std::uint64_t number = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
    if (error != std::errc{} || end != text.data() + text.size() || number > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<DWORD>(number);
}

// "Name=str:text" or "Name=dword:number"; nullopt for anything else.
std::optional<Line> ParseValueLine(std::string const& line)
{
    // The name runs up to the first '=', so a value may itself contain '='. A line starting with
    // '=' has no name and is not a value.
    auto const equals = line.find('=');
    if (equals == std::string::npos || equals == 0) {
        return std::nullopt;
    }
    // Blanks around the name and before the type are allowed, as a person may write them.
    std::string_view name = std::string_view(line).substr(0, equals);
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
        name.remove_prefix(1);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
        name.remove_suffix(1);
    }
    if (name.empty()) {
        return std::nullopt;
    }
    Line parsed;
    parsed.name = std::string(name);
    std::string_view rest = std::string_view(line).substr(equals + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    // The type tags are case-sensitive: "STR:" matches neither, and the line is kept verbatim. A
    // bare "str:" gives an empty string.
    if (rest.rfind("str:", 0) == 0) {
        parsed.value.type = REG_SZ;
        parsed.value.text = UnescapeText(rest.substr(4));
        return parsed;
    }
    if (rest.rfind("dword:", 0) == 0) {
        auto const number = ParseNumber(rest.substr(6));
        if (!number) {
            return std::nullopt;
        }
        parsed.value.type = REG_DWORD;
        parsed.value.number = *number;
        return parsed;
    }
    return std::nullopt;
}

// Single pass: current is the section of the last header; lines before any header go to the
// preamble as they are.
Document ParseDocument(std::istream& in)
{
    Document doc;
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        // mended: a line kept verbatim keeps its carriage returns; only what is parsed loses the
        // one a Windows editor writes, so a rewrite never changes a line it does not understand
        // (one CR fewer each time turned "[Key]\r\r" into a section header on the second)
        std::string const original = line;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A header is recognised only after the one carriage return is stripped. A header seen
        // before reopens that earlier section, so a rewrite gathers its values under the first
        // occurrence.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            std::string path = line.substr(1, line.size() - 2);
            current = doc.Find(path);
            if (current == nullptr) {
                doc.sections.push_back(Section{std::move(path), {}});
                current = &doc.sections.back();
            }
            continue;
        }
        if (current == nullptr) {
            doc.preamble.push_back(original);
            continue;
        }
        if (auto parsed = ParseValueLine(line)) {
            current->lines.push_back(std::move(*parsed));
        } else {
            // An unparseable line keeps its place among the values of its section.
            current->lines.push_back(Line{{}, {}, original});
        }
    }
    return doc;
}

// Every line ends with '\n' and headers are written without '\r'. Numbers are always rendered in
// decimal, so a hand-written "dword:0x4B4" becomes "dword:1204" on the next rewrite, and names
// come out trimmed.
std::string RenderDocument(Document const& doc)
{
    std::string out;
    for (auto const& line : doc.preamble) {
        out += line;
        out += '\n';
    }
    for (auto const& section : doc.sections) {
        out += "[" + section.path + "]\n";
        for (auto const& line : section.lines) {
            if (line.name.empty()) {
                out += line.raw;
            } else if (line.value.type == REG_SZ) {
                out += line.name + "=str:" + EscapeText(line.value.text);
            } else {
                out += line.name + "=dword:" + std::to_string(line.value.number);
            }
            out += '\n';
        }
    }
    return out;
}

// QUOR_REGISTRY replaces the whole path. Otherwise the file sits under XDG_CONFIG_HOME or
// HOME/.config, or under a relative ".config" in the current directory when neither is set.
std::string StorePath()
{
    if (char const* env = std::getenv("QUOR_REGISTRY"); env != nullptr && *env != '\0') {
        return env;
    }
    std::string base;
    if (char const* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        base = xdg;
    } else if (char const* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.config";
    } else {
        base = ".config";
    }
    return base + "/quor/registry.ini";
}

// Serialises the read-modify-write of this process; the launcher and the client do not write
// the store at the same moment.
std::mutex g_storeMutex;

// A missing or unreadable file gives an empty Document, so queries report not found and the first
// write creates the file.
Document LoadDocument(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return ParseDocument(in);
}

// Creates each ancestor in turn with mode 0700, accepting EEXIST; "/a/b/c.ini" tries "/a" and then
// "/a/b". Starting at position 1 skips the bare root of an absolute path.
bool MakeFolders(std::string const& filePath)
{
    auto const slash = filePath.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return true;
    }
    std::string const folder = filePath.substr(0, slash);
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos == folder.size() || folder[pos] == '/') {
            std::string const part = folder.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return true;
}

// The temporary name carries the process id, so two processes never write the same temporary.
// fsync comes before the rename, so the renamed file holds its data; on any failure the temporary
// is removed and the old file is left as it was.
bool SaveDocument(std::string const& path, Document const& doc)
{
    if (!MakeFolders(path)) {
        return false;
    }
    std::string const temporary = path + ".tmp." + std::to_string(getpid());
    std::string const text = RenderDocument(doc);
    {
        QuorShared::UniqueFile file(std::fopen(temporary.c_str(), "wb"));
        if (!file) {
            return false;
        }
        bool ok = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
        ok = std::fflush(file.get()) == 0 && ok;
        ok = fsync(fileno(file.get())) == 0 && ok;
        // release() hands the FILE to fclose here so its result can be checked; the UniqueFile
        // then holds nothing to close again.
        if (std::fclose(file.release()) != 0 || !ok) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

struct OpenKey {
    std::string path; // "HKLM\Software\..."
};

// Maps each handle to its key path. Accessed only under g_storeMutex; an entry lives until
// RegCloseKey erases it.
std::unordered_map<HKEY, std::unique_ptr<OpenKey>>& OpenKeys()
{
    static std::unordered_map<HKEY, std::unique_ptr<OpenKey>> keys;
    return keys;
}

// Turns '/' into '\' and drops separators at both ends; doubled separators inside stay. For
// example "/Software/App/" becomes "Software\App".
std::string TrimSlashes(std::string_view subKey)
{
    std::string out;
    for (char c : subKey) {
        out.push_back(c == '/' ? '\\' : c);
    }
    while (!out.empty() && out.front() == '\\') {
        out.erase(out.begin());
    }
    while (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return out;
}

// The full path of `key` with `subKey` below it; nullopt for an unknown handle. Caller holds
// g_storeMutex.
std::optional<std::string> KeyPath(HKEY key, char const* subKey)
{
    std::string base;
    if (key == HKEY_LOCAL_MACHINE) {
        base = "HKLM";
    } else if (key == HKEY_CURRENT_USER) {
        base = "HKCU";
    } else {
        auto it = OpenKeys().find(key);
        if (it == OpenKeys().end()) {
            return std::nullopt;
        }
        base = it->second->path;
    }
    // A null or empty subKey yields the key's own path.
    std::string const below = subKey == nullptr ? std::string{} : TrimSlashes(subKey);
    if (below.empty()) {
        return base;
    }
    return base + "\\" + below;
}

// The handle is the address of the heap OpenKey, unique while it is open. Each call makes a new
// handle, even for a path already open.
HKEY RegisterKey(std::string path)
{
    auto key = std::make_unique<OpenKey>(OpenKey{std::move(path)});
    HKEY const handle = reinterpret_cast<HKEY>(key.get());
    OpenKeys().emplace(handle, std::move(key));
    return handle;
}

bool IsRoot(std::string const& path)
{
    return path == "HKLM" || path == "HKCU";
}

// The root paths are never stored as sections, so opening a root hands out a handle without
// touching the file. The file is rewritten only when a missing key is created.
LONG OpenOrCreate(HKEY root, const char* subKey, HKEY* result, bool create, DWORD* disposition)
{
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    std::lock_guard lock(g_storeMutex);
    auto const path = KeyPath(root, subKey);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    if (!IsRoot(*path)) {
        std::string const file = StorePath();
        Document doc = LoadDocument(file);
        if (doc.Find(*path) == nullptr) {
            if (!create) {
                return ERROR_FILE_NOT_FOUND;
            }
            doc.sections.push_back(Section{*path, {}});
            if (!SaveDocument(file, doc)) {
                return ERROR_ACCESS_DENIED;
            }
            if (disposition != nullptr) {
                *disposition = 1; // REG_CREATED_NEW_KEY
            }
        } else if (disposition != nullptr) {
            *disposition = 2; // REG_OPENED_EXISTING_KEY
        }
    }
    *result = RegisterKey(*path);
    return ERROR_SUCCESS;
}

// Verbatim lines have an empty name and are skipped; the first case-insensitive match wins.
Line* FindValue(Section& section, std::string_view name)
{
    for (auto& line : section.lines) {
        if (!line.name.empty() && EqualNoCase(line.name, name)) {
            return &line;
        }
    }
    return nullptr;
}

// Rejects characters that would not read back: '=' would end the name early, a line break would
// split the line, and a leading '[' could read as a header.
bool ValidName(std::string_view name)
{
    for (char c : name) {
        if (c == '=' || c == '\n' || c == '\r' || c == '[') {
            return false;
        }
    }
    return !name.empty();
}

} // namespace

LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD /*options*/, REGSAM /*access*/, HKEY* result)
{
    return OpenOrCreate(root, subKey, result, false, nullptr);
}

LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD /*reserved*/, char* /*className*/, DWORD /*options*/,
                     REGSAM /*access*/, void* /*security*/, HKEY* result, DWORD* disposition)
{
    return OpenOrCreate(root, subKey, result, true, disposition);
}

// Follows the size-query pattern. A REG_SZ value needs its length plus the terminator ("abc" needs
// 4), a DWORD needs 4. With no size, only the type is reported; with no data, the needed size is
// returned; if the buffer is too small, the needed size comes back with ERROR_MORE_DATA.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* /*reserved*/, DWORD* type, BYTE* data, DWORD* size)
{
    if (data != nullptr && size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard lock(g_storeMutex);
    auto const path = KeyPath(key, nullptr);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    Document doc = LoadDocument(StorePath());
    Section* section = doc.Find(*path);
    // A null name looks up "", which never matches, because a stored value always has a name.
    Line* line = section == nullptr ? nullptr : FindValue(*section, name == nullptr ? "" : name);
    if (line == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    Value const& value = line->value;
    if (type != nullptr) {
        *type = value.type;
    }
    DWORD const needed = value.type == REG_SZ ? static_cast<DWORD>(value.text.size() + 1) : 4u;
    if (size == nullptr) {
        return ERROR_SUCCESS;
    }
    if (data == nullptr) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (value.type == REG_SZ) {
        std::memcpy(data, value.text.c_str(), value.text.size() + 1);
    } else {
        // The DWORD is copied in host byte order.
        std::memcpy(data, &value.number, 4);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size)
{
    // Null data is allowed only with size 0; for REG_SZ that stores an empty string, and REG_DWORD
    // still rejects it below.
    if (name == nullptr || !ValidName(name) || (data == nullptr && size != 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    Value value;
    value.type = type;
    if (type == REG_DWORD) {
        if (size != 4 || data == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        std::memcpy(&value.number, data, 4);
    } else if (type == REG_SZ) {
        // The text ends at its terminator or at the given size, whichever comes first.
        auto const* text = reinterpret_cast<char const*>(data);
        std::size_t length = 0;
        // With size 10 and data "ab\0..." the text is "ab"; with size 2 and data "abc" it is also
        // "ab".
        while (length < size && text[length] != '\0') {
            ++length;
        }
        value.text.assign(text == nullptr ? "" : text, length);
    } else {
        return ERROR_INVALID_PARAMETER;
    }

    std::lock_guard lock(g_storeMutex);
    auto const path = KeyPath(key, nullptr);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    // A root handle can hold no values, since a root never has a section in the file.
    if (IsRoot(*path)) {
        return ERROR_ACCESS_DENIED;
    }
    std::string const file = StorePath();
    Document doc = LoadDocument(file);
    Section* section = doc.Find(*path);
    // A section missing from the file, for instance removed by hand after the key was opened, is
    // created again.
    if (section == nullptr) {
        doc.sections.push_back(Section{*path, {}});
        section = &doc.sections.back();
    }
    // An existing value keeps its place and its original name spelling; a new value is appended at
    // the end of the section.
    if (Line* line = FindValue(*section, name)) {
        line->value = std::move(value);
    } else {
        section->lines.push_back(Line{name, std::move(value), {}});
    }
    return SaveDocument(file, doc) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// Removes only the first match and rewrites the file; a null name reports not found.
LONG RegDeleteValueA(HKEY key, const char* name)
{
    std::lock_guard lock(g_storeMutex);
    auto const path = KeyPath(key, nullptr);
    if (!path) {
        return ERROR_INVALID_HANDLE;
    }
    std::string const file = StorePath();
    Document doc = LoadDocument(file);
    Section* section = doc.Find(*path);
    if (section == nullptr || name == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    auto& lines = section->lines;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (!it->name.empty() && EqualNoCase(it->name, name)) {
            lines.erase(it);
            return SaveDocument(file, doc) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// The predefined roots are never in the map, so closing them always succeeds. Erasing frees the
// OpenKey; closing a handle twice gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
        return ERROR_SUCCESS;
    }
    std::lock_guard lock(g_storeMutex);
    return OpenKeys().erase(key) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// Reads the environment afresh on each call, the same way every store operation does.
std::string Registry_FilePath()
{
    return StorePath();
}
