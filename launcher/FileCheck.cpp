#include "FileCheck.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

#include "LauncherData.h"
#include "win32/Files.h"

std::vector<std::unique_ptr<sFileCheckEntry>> g_FileCheckList;

namespace {

constexpr std::size_t kMaxWord = 255;

// Reads the lists as "%d" and "%s" read them, bounded: a word longer than 255 characters is cut
// there and the rest of it skipped, never read as the next field.
class ListReader {
public:
    explicit ListReader(std::FILE* file) : m_file(file) {}

    bool ReadWord(std::string& word)
    {
        word.clear();
        int c = SkipBlanks();
        if (c == EOF)
            return false;
        while (c != EOF && !IsBlank(c)) {
            if (word.size() < kMaxWord)
                word.push_back(static_cast<char>(c));
            c = std::fgetc(m_file);
        }
        return true;
    }

    // A decimal number as "%d" reads it; the low 32 bits of a longer one, as the lists carry
    // 32-bit values. False (nothing consumed but blanks) when no number starts here.
    bool ReadNumber(std::int32_t& value)
    {
        int c = SkipBlanks();
        if (c == EOF)
            return false;
        std::string digits;
        if (c == '-' || c == '+') {
            digits.push_back(static_cast<char>(c));
            c = std::fgetc(m_file);
        }
        if (c == EOF || c < '0' || c > '9') {
            if (c != EOF)
                std::ungetc(c, m_file);
            return false;
        }
        unsigned long long magnitude = 0;
        while (c != EOF && c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
            if (magnitude > 0xFFFFFFFFFFull)
                magnitude = 0xFFFFFFFFFFull; // far past 32 bits: saturate
            c = std::fgetc(m_file);
        }
        if (c != EOF)
            std::ungetc(c, m_file);
        std::uint32_t low = static_cast<std::uint32_t>(magnitude);
        if (!digits.empty() && digits[0] == '-')
            low = 0u - low;
        value = static_cast<std::int32_t>(low);
        return true;
    }

private:
    static bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    int SkipBlanks()
    {
        int c = std::fgetc(m_file);
        while (c != EOF && IsBlank(c))
            c = std::fgetc(m_file);
        return c;
    }

    std::FILE* m_file;
};

class ListFile {
public:
    explicit ListFile(const std::string& path) : m_file(OpenFile(path.c_str(), "r")) {}
    ~ListFile()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;
    std::FILE* Get() const { return m_file; }

private:
    std::FILE* m_file;
};

struct MeasuredFile {
    std::string name;
    std::uint32_t size;
};

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    return folded;
}

// The entries of one name (compared without regard to case), in list order; those before
// `first` were matched and leave the list.
struct SameName {
    std::vector<std::size_t> entries;
    std::size_t first = 0;
};

} // namespace

int CheckInstalledFiles()
{
    // mended: the list is emptied first, so a second check in one run starts afresh
    g_FileCheckList.clear();

    std::vector<std::string> patterns;
    {
        ListFile list(g_strInstallDir + "\\data1.dat");
        if (list.Get() == nullptr)
            return FILECHECK_RESULT_NO_LISTS;
        ListReader reader(list.Get());
        std::int32_t count = 0;
        if (!reader.ReadNumber(count))
            count = 0;
        std::string word;
        for (std::int32_t i = 0; i < count && reader.ReadWord(word); ++i)
            patterns.push_back(word);
    }
    {
        ListFile list(g_strInstallDir + "\\data2.dat");
        if (list.Get() == nullptr)
            return FILECHECK_RESULT_NO_LISTS;
        ListReader reader(list.Get());
        std::int32_t count = 0;
        if (!reader.ReadNumber(count))
            count = 0;
        std::string name;
        for (std::int32_t i = 0; i < count && reader.ReadWord(name); ++i) {
            auto entry = std::make_unique<sFileCheckEntry>();
            name.copy(entry->szFileName, sizeof entry->szFileName - 1);
            std::int32_t size = 0;
            if (!reader.ReadNumber(size))
                size = 0; // kept: a size that is not a number is read as the next name, as "%d" leaves it
            entry->nSize = size;
            g_FileCheckList.push_back(std::move(entry));
        }
    }

    std::vector<MeasuredFile> measured;
    for (const std::string& pattern : patterns) {
        const std::string search = g_strInstallDir + pattern;
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA(search.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            measured.push_back(MeasuredFile{found.cFileName, found.nFileSizeLow});
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }

    // Each measured file against the first entry of its name: found through an index by name
    // rather than a walk of the list, and matched entries dropped together at the end; the
    // outcome is the walk's.
    std::unordered_map<std::string, SameName> byName;
    for (std::size_t i = 0; i < g_FileCheckList.size(); ++i)
        byName[FoldCase(g_FileCheckList[i]->szFileName)].entries.push_back(i);
    std::vector<char> matched(g_FileCheckList.size(), 0);
    for (const MeasuredFile& file : measured) {
        auto found = byName.find(FoldCase(file.name));
        if (found == byName.end() || found->second.first == found->second.entries.size())
            continue; // not listed, or every entry of the name already matched
        SameName& same = found->second;
        sFileCheckEntry& entry = *g_FileCheckList[same.entries[same.first]];
        if (static_cast<std::uint32_t>(entry.nSize) == file.size)
            matched[same.entries[same.first++]] = 1;
        else
            entry.byState = FILECHECK_BAD_SIZE;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < g_FileCheckList.size(); ++i) {
        if (!matched[i])
            g_FileCheckList[kept++] = std::move(g_FileCheckList[i]);
    }
    g_FileCheckList.resize(kept);
    return g_FileCheckList.empty() ? FILECHECK_RESULT_OK : FILECHECK_RESULT_BAD;
}
