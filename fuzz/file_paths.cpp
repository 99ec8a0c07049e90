// Windows paths through the file layer over a small tree of the target's own: names with "..",
// "." and doubled separators, any letter case, links (to a folder, to themselves, to nothing)
// and two names that differ only in case. Each input is a list of operations; what one creates,
// moves or deletes the next ones must see at once. Nothing is changed outside the tree.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "win32/Files.h"

namespace fs = std::filesystem;

namespace {

const ScratchFolder& Folder()
{
    static const ScratchFolder folder("quor-fuzz-paths", true); // the tree is made anew for each input
    return folder;
}

const std::string& Root()
{
    static const std::string root = fs::canonical(Folder().Path()).string();
    return root;
}

// The files of the tree, as the tree names them.
constexpr const char* kFiles[] = {"Data/Sub/File.TXT", "Data/readme.txt", "dup.txt", "DUP.TXT", "Data/Sub/Deep/x.bin"};

void BuildTree()
{
    Folder().Clear();
    const fs::path root = Root();
    fs::create_directories(root / "Data" / "Sub" / "Deep");
    fs::create_directories(root / "Empty");
    for (const char* name : kFiles) {
        if (std::FILE* file = std::fopen((root / name).c_str(), "wb")) {
            std::fputs(name, file);
            std::fclose(file);
        }
    }
    fs::create_directory_symlink("Data", root / "link");
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("nowhere", root / "dangling");
    ClearPathCache();
}

// Whether the Linux path lies inside the tree, its links followed.
bool Inside(const std::string& resolved)
{
    std::error_code error;
    const std::string real = fs::weakly_canonical(resolved, error).string();
    return !error && real.size() > Root().size() + 1 && real.compare(0, Root().size(), Root()) == 0 &&
           real[Root().size()] == '/';
}

bool IsFolder(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A path from the input: below the tree's absolute folder, Windows separators and all.
std::string TakePath(std::string_view& input)
{
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string path = Root() + "\\" + std::string(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
    // The calls take C strings: the path ends at a zero byte.
    path.resize(std::strlen(path.c_str()));
    return path;
}

// The same path with the letter case of its Windows part turned round; the byte after a
// code page 949 lead byte is part of that character and keeps its case.
std::string OtherCase(const std::string& path)
{
    std::string turned = path;
    for (std::size_t i = Root().size(); i < turned.size(); ++i) {
        const auto c = static_cast<unsigned char>(turned[i]);
        if (c >= 0x81 && c <= 0xFE) {
            ++i;
            continue;
        }
        turned[i] = static_cast<char>(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    }
    return turned;
}

// Whether the name is there, the link itself counted (a moved link may point nowhere), when
// looked up in another letter case: what was just made is in the listings at once.
bool Found(const std::string& path)
{
    struct stat info {};
    return lstat(ResolvePath(OtherCase(path)).c_str(), &info) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BuildTree();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    bool pristine = true;
    while (!input.empty()) {
        const std::uint8_t op = static_cast<std::uint8_t>(input.front()) % 12;
        input.remove_prefix(1);
        if (op == 11) {
            // A file of the tree named in any letter case, with Windows separators.
            if (input.size() < 2)
                break;
            std::string name = kFiles[static_cast<std::uint8_t>(input[0]) % std::size(kFiles)];
            for (std::size_t i = 0; i < name.size(); ++i) {
                if ((static_cast<std::uint8_t>(input[1]) >> (i % 8)) & 1)
                    name[i] = static_cast<char>(std::isupper(static_cast<unsigned char>(name[i]))
                                                    ? std::tolower(static_cast<unsigned char>(name[i]))
                                                    : std::toupper(static_cast<unsigned char>(name[i])));
                if (name[i] == '/')
                    name[i] = '\\';
            }
            input.remove_prefix(2);
            if (pristine && !FileExists((Root() + "\\" + name).c_str()))
                std::abort();
            continue;
        }
        const std::string path = TakePath(input);
        const std::string resolved = ResolvePath(path);
        switch (op) {
        case 0: {
            // A path that names a file opens; one that names a folder is listed.
            const DWORD attributes = GetFileAttributesA(path.c_str());
            if (FileExists(path.c_str()) != (attributes != INVALID_FILE_ATTRIBUTES))
                std::abort();
            if (IsFile(attributes)) {
                std::FILE* file = OpenFile(path.c_str(), "rb");
                if (file == nullptr)
                    std::abort();
                std::fclose(file);
            }
            break;
        }
        case 1: {
            WIN32_FIND_DATAA found{};
            HANDLE find = FindFirstFileA(path.c_str(), &found);
            if (find != INVALID_HANDLE_VALUE) {
                int count = 0;
                do {
                    if (found.cFileName[0] == '\0' || ++count > 64)
                        std::abort();
                } while (FindNextFileA(find, &found));
                FindClose(find);
            }
            break;
        }
        case 2: {
            char buffer[8];
            if (std::FILE* file = OpenFile(path.c_str(), "rb")) {
                (void)!std::fread(buffer, 1, sizeof buffer, file);
                std::fclose(file);
            }
            break;
        }
        default: {
            if (!Inside(resolved))
                break;
            pristine = false;
            if (op == 3) {
                if (std::FILE* file = OpenFile(path.c_str(), "wb")) {
                    std::fclose(file);
                    if (!Found(path))
                        std::abort();
                }
            } else if (op == 4) {
                if (CreateDirectoryA(path.c_str(), nullptr) &&
                    (!Found(path) || !IsFolder(GetFileAttributesA(OtherCase(path).c_str()))))
                    std::abort();
            } else if (op == 5) {
                DeleteFileA(path.c_str());
            } else if (op == 6) {
                RemoveDirectoryA(path.c_str());
            } else if (op == 7 || op == 8 || op == 9) {
                const std::string target = TakePath(input);
                if (!Inside(ResolvePath(target)))
                    break;
                bool done = false;
                if (op == 7)
                    done = MoveFileExA(path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
                else if (op == 8)
                    done = MoveFileA(path.c_str(), target.c_str()) != FALSE;
                else
                    done = CopyFileA(path.c_str(), target.c_str(), FALSE) != FALSE;
                if (done && !Found(target))
                    std::abort();
            } else {
                ClearPathCache();
            }
            break;
        }
        }
    }
    return 0;
}
