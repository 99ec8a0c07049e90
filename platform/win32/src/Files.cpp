// Windows paths over a case-sensitive file system. Every component is matched without regard
// to (ASCII) case against the real folder; folder listings are cached by absolute path, so a
// change of the current directory keeps them valid.
#include "win32/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Code page 949 lead bytes: the byte after one belongs to the same character and is never
// case-folded, so two different Korean names never compare equal.
bool IsLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

std::string FoldCase(std::string_view name)
{
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        auto const c = static_cast<unsigned char>(folded[i]);
        if (IsLeadByte(c) && i + 1 < folded.size()) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor const&) = delete;
    FileDescriptor& operator=(FileDescriptor const&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded (written data reached the file).
    bool Close()
    {
        int const fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

struct Listing {
    std::unordered_set<std::string> exact;
    std::unordered_map<std::string, std::string> byFolded;
    struct timespec modified {};
    struct timespec read {}; // when the listing was taken
};

// File systems with coarse timestamps (FAT keeps two seconds) give a change in the same tick as
// the listing the same modification time: a listing taken that close to the folder's last
// change may miss a name without the time showing it.
constexpr time_t kCoarseTimestampSeconds = 2;

std::mutex g_cacheMutex;

std::unordered_map<std::string, Listing>& Cache()
{
    static std::unordered_map<std::string, Listing> cache;
    return cache;
}

// Whole paths already resolved, keyed by the folder they were resolved from and the path as
// written: a path asked again is one look-up instead of one per component. An entry is what
// resolving again over the cached listings would give, so it is dropped with any listing.
struct ResolvedPath {
    std::string resolved;
    bool fromListings = false; // at least one component came from a folder listing
};
constexpr std::size_t kMaxResolvedPaths = 4096;

std::unordered_map<std::string, ResolvedPath>& ResolvedPaths()
{
    static std::unordered_map<std::string, ResolvedPath> paths;
    return paths;
}

// Caller holds g_cacheMutex whenever a listing is dropped or taken again.
void ForgetResolvedPaths()
{
    ResolvedPaths().clear();
}

bool ReadListing(std::string const& folder, Listing& listing)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    DirPtr dir(opendir(folder.c_str()));
    if (!dir) {
        return false;
    }
    listing = Listing{};
    listing.modified = info.st_mtim;
    clock_gettime(CLOCK_REALTIME, &listing.read);
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::string folded = FoldCase(name);
        auto [it, inserted] = listing.byFolded.emplace(folded, name);
        // Names that differ only in case: the smallest wins, so the choice does not depend on
        // the order of the folder.
        if (!inserted && name < it->second) {
            it->second = name;
        }
        listing.exact.insert(std::move(name));
    }
    return true;
}

bool SameTime(struct timespec const& a, struct timespec const& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool MayMissRecentNames(Listing const& listing)
{
    return listing.read.tv_sec - listing.modified.tv_sec <= kCoarseTimestampSeconds;
}

// The real name of `component` inside the absolute folder, or empty when it is not there.
// `cached` tells whether the name came from a listing taken before this call.
// Caller holds g_cacheMutex.
std::string FindInFolder(std::string const& folder, std::string const& component, bool& cached)
{
    cached = false;
    auto& cache = Cache();
    auto it = cache.find(folder);
    bool fresh = false;
    if (it == cache.end()) {
        Listing listing;
        if (!ReadListing(folder, listing)) {
            return {};
        }
        it = cache.emplace(folder, std::move(listing)).first;
        fresh = true;
    }
    for (;;) {
        Listing const& listing = it->second;
        cached = !fresh;
        if (listing.exact.count(component) != 0) {
            return component;
        }
        auto found = listing.byFolded.find(FoldCase(component));
        if (found != listing.byFolded.end()) {
            return found->second;
        }
        if (fresh) {
            return {};
        }
        // A miss in a cached listing: look again when the folder changed since, or when the
        // listing is too close to its last change for the time to show a later one.
        // mended: a name created in the same timestamp tick as the listing was never found.
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 ||
            (SameTime(info.st_mtim, listing.modified) && !MayMissRecentNames(listing))) {
            return {};
        }
        ForgetResolvedPaths();
        if (!ReadListing(folder, it->second)) {
            cache.erase(it);
            return {};
        }
        fresh = true;
    }
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::vector<std::string> SplitComponents(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) {
                parts.push_back(std::move(current));
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) {
        parts.push_back(std::move(current));
    }
    return parts;
}

std::string JoinPath(std::string const& folder, std::string const& name)
{
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string ParentOf(std::string const& absolute)
{
    auto const slash = absolute.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return "/";
    }
    return absolute.substr(0, slash);
}

std::string MakeAbsolute(std::string const& path)
{
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return JoinPath(CurrentDirectory(), path);
}

// Lexically normalised absolute path (no "." or "..", no trailing slash) for cache keys.
std::string NormaliseAbsolute(std::string const& absolute)
{
    std::vector<std::string> kept;
    for (auto& part : SplitComponents(absolute)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
            continue;
        }
        kept.push_back(std::move(part));
    }
    std::string out;
    for (auto const& part : kept) {
        out += "/";
        out += part;
    }
    return out.empty() ? "/" : out;
}

// Drops the cached listing of the folder that holds `linuxPath`, and with `withSubtree` the
// listings of `linuxPath` itself and below (a folder removed or moved).
void ForgetAround(std::string const& linuxPath, bool withSubtree)
{
    std::string const self = NormaliseAbsolute(MakeAbsolute(linuxPath));
    std::string const parent = ParentOf(self);
    std::lock_guard lock(g_cacheMutex);
    auto& cache = Cache();
    ForgetResolvedPaths();
    cache.erase(parent);
    if (withSubtree) {
        std::string const prefix = self + "/";
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->first == self || it->first.compare(0, prefix.size(), prefix) == 0) {
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SetErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case ENOTDIR: SetLastError(ERROR_PATH_NOT_FOUND); break;
    case EEXIST:
    case ENOTEMPTY: SetLastError(ERROR_ALREADY_EXISTS); break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: SetLastError(ERROR_ACCESS_DENIED); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
    }
}

DWORD CopyOut(std::string const& text, char* buffer, DWORD size)
{
    if (buffer == nullptr || size <= text.size()) {
        return static_cast<DWORD>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

// Windows wildcard match without regard to case: '*' any run, '?' one byte.
bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

FILETIME ToFileTime(struct timespec const& time)
{
    // 100-nanosecond steps since 1601-01-01.
    constexpr std::uint64_t kEpochDifference = 116444736000000000ull;
    std::uint64_t const ticks = kEpochDifference + static_cast<std::uint64_t>(time.tv_sec) * 10000000ull +
                                static_cast<std::uint64_t>(time.tv_nsec) / 100u;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

DWORD AttributesOf(struct stat const& info)
{
    if (S_ISDIR(info.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY | ((info.st_mode & S_IWUSR) ? 0u : FILE_ATTRIBUTE_READONLY);
    }
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

struct FindSearch {
    std::vector<WIN32_FIND_DATAA> entries;
    std::size_t next = 0;
};

std::mutex g_findMutex;

std::unordered_map<HANDLE, std::unique_ptr<FindSearch>>& Searches()
{
    static std::unordered_map<HANDLE, std::unique_ptr<FindSearch>> searches;
    return searches;
}

bool CopyFileContents(std::string const& from, std::string const& to, bool failIfExists)
{
    FileDescriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source.Valid()) {
        SetErrorFromErrno(errno);
        return false;
    }
    struct stat info {};
    if (fstat(source.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    if (failIfExists) {
        flags |= O_EXCL;
    }
    FileDescriptor target(open(to.c_str(), flags, info.st_mode & 0777));
    if (!target.Valid()) {
        SetErrorFromErrno(errno);
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t const got = read(source.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            SetErrorFromErrno(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        ssize_t done = 0;
        while (done < got) {
            ssize_t const put = write(target.Get(), buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                SetErrorFromErrno(errno);
                return false;
            }
            done += put;
        }
    }
    if (!target.Close()) {
        SetErrorFromErrno(errno);
        return false;
    }
    return true;
}

} // namespace

namespace {

// One pass over the components from `startFolder` (the current directory for a relative path);
// `lookedUp` collects the folders whose listings answered, `cachedFolders` those of them whose
// listings were taken before this call. Caller holds g_cacheMutex.
std::string ResolveComponents(std::string_view windowsPath, std::string const& startFolder, bool& missing,
                              std::vector<std::string>& cachedFolders, bool& lookedUp)
{
    bool const absolute = !windowsPath.empty() && (windowsPath.front() == '/' || windowsPath.front() == '\\');
    std::vector<std::string> const parts = SplitComponents(windowsPath);

    // `resolved` is what the caller gets (relative stays relative); `folder` is the absolute,
    // normalised folder the next component is looked up in.
    std::string resolved = absolute ? "/" : "";
    std::string folder = absolute ? "/" : NormaliseAbsolute(startFolder);
    missing = false;
    lookedUp = false;
    for (auto const& part : parts) {
        std::string name = part;
        if (missing) {
            // Everything after a missing component is kept as written.
        } else if (part == ".") {
            // stays where it is
        } else if (part == "..") {
            folder = ParentOf(folder);
        } else {
            bool cached = false;
            std::string real = FindInFolder(folder, part, cached);
            lookedUp = true;
            if (cached) {
                cachedFolders.push_back(folder);
            }
            if (real.empty()) {
                missing = true;
            } else {
                name = real;
                folder = JoinPath(folder, real);
            }
        }
        resolved = JoinPath(resolved, name);
    }
    return resolved.empty() ? "." : resolved;
}

// What a resolution gives before the file is touched.
struct Resolution {
    std::string path;
    // Some component came from a listing taken earlier, so the name may have been renamed or
    // removed since: a caller that finds nothing there resolves once more over new listings.
    bool mayBeStale = false;
};

// The cache key of a path: the folder it starts from, then the path as written. Reused per
// thread so that a look-up allocates nothing.
std::string const& ResolvedPathKey(std::string_view windowsPath, bool absolute)
{
    thread_local std::string key;
    key.clear();
    if (!absolute) {
        thread_local std::vector<char> folder(PATH_MAX);
        while (getcwd(folder.data(), folder.size()) == nullptr) {
            if (errno != ERANGE) {
                folder.assign(2, '\0');
                folder[0] = '/';
                break;
            }
            folder.resize(folder.size() * 2);
        }
        key.append(folder.data());
    }
    key.push_back('\0');
    key.append(windowsPath);
    return key;
}

// Caller holds g_cacheMutex.
Resolution ResolveLocked(std::string_view windowsPath)
{
    bool const absolute = !windowsPath.empty() && (windowsPath.front() == '/' || windowsPath.front() == '\\');
    std::string const& key = ResolvedPathKey(windowsPath, absolute);
    auto& paths = ResolvedPaths();
    if (auto const it = paths.find(key); it != paths.end()) {
        // Every listing it came from is cached, as resolving again would find it.
        return {it->second.resolved, it->second.fromListings};
    }
    std::string const startFolder = absolute ? std::string("/") : key.substr(0, key.find('\0'));
    bool missing = false;
    bool lookedUp = false;
    std::vector<std::string> cachedFolders;
    Resolution result;
    result.path = ResolveComponents(windowsPath, startFolder, missing, cachedFolders, lookedUp);
    result.mayBeStale = !missing && !cachedFolders.empty();
    // A path with a missing component is not kept: a file created later must be found.
    if (!missing) {
        if (paths.size() >= kMaxResolvedPaths) {
            paths.clear();
        }
        paths.emplace(key, ResolvedPath{result.path, lookedUp});
    }
    return result;
}

// Drops the listings a resolution of `windowsPath` takes from the cache and resolves it again
// over new ones. Caller holds g_cacheMutex.
Resolution ResolveAgainLocked(std::string_view windowsPath)
{
    bool const absolute = !windowsPath.empty() && (windowsPath.front() == '/' || windowsPath.front() == '\\');
    std::string const startFolder = absolute ? std::string("/") : CurrentDirectory();
    bool missing = false;
    bool lookedUp = false;
    std::vector<std::string> cachedFolders;
    ResolveComponents(windowsPath, startFolder, missing, cachedFolders, lookedUp);
    ForgetResolvedPaths();
    for (std::string const& folder : cachedFolders) {
        Cache().erase(folder);
    }
    return ResolveLocked(windowsPath);
}

Resolution Resolve(std::string_view windowsPath)
{
    std::lock_guard lock(g_cacheMutex);
    return ResolveLocked(windowsPath);
}

Resolution ResolveAgain(std::string_view windowsPath)
{
    std::lock_guard lock(g_cacheMutex);
    return ResolveAgainLocked(windowsPath);
}

} // namespace

std::string ResolvePath(std::string_view windowsPath)
{
    std::lock_guard lock(g_cacheMutex);
    Resolution resolution = ResolveLocked(windowsPath);
    // mended: a cached name that was renamed or deleted outside the program (a patch renames
    // Music.ogg to MUSIC.OGG) was answered for ever; when the path it makes is not there, the
    // folders are listed once more.
    struct stat info {};
    if (resolution.mayBeStale && lstat(resolution.path.c_str(), &info) != 0 && errno == ENOENT) {
        resolution = ResolveAgainLocked(windowsPath);
    }
    return std::move(resolution.path);
}

void ClearPathCache()
{
    std::lock_guard lock(g_cacheMutex);
    ForgetResolvedPaths();
    Cache().clear();
}

std::FILE* OpenFile(const char* windowsPath, const char* mode)
{
    if (windowsPath == nullptr || mode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool const creates = std::strpbrk(mode, "wa") != nullptr;
    std::string path;
    std::FILE* file = nullptr;
    if (creates) {
        // A name that may be stale is checked before the open, which would create it.
        path = ResolvePath(windowsPath);
        file = std::fopen(path.c_str(), mode);
    } else {
        // Opening for reading checks the name itself: only a failed open resolves again.
        Resolution resolution = Resolve(windowsPath);
        file = std::fopen(resolution.path.c_str(), mode);
        if (file == nullptr && errno == ENOENT && resolution.mayBeStale) {
            resolution = ResolveAgain(windowsPath);
            file = std::fopen(resolution.path.c_str(), mode);
        }
        path = std::move(resolution.path);
    }
    if (file == nullptr) {
        SetErrorFromErrno(errno);
        return nullptr;
    }
    if (creates) {
        ForgetAround(path, false);
    }
    return file;
}

bool FileExists(const char* windowsPath)
{
    if (windowsPath == nullptr) {
        return false;
    }
    struct stat info {};
    Resolution resolution = Resolve(windowsPath);
    if (stat(resolution.path.c_str(), &info) == 0) {
        return true;
    }
    if (errno != ENOENT || !resolution.mayBeStale) {
        return false;
    }
    resolution = ResolveAgain(windowsPath);
    return stat(resolution.path.c_str(), &info) == 0;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view const text(pattern);
    std::size_t const slash = text.find_last_of("\\/");
    std::string_view const folderPart =
        slash == std::string_view::npos ? std::string_view{} : text.substr(0, slash + 1);
    std::string namePattern(slash == std::string_view::npos ? text : text.substr(slash + 1));
    if (namePattern == "*.*") {
        namePattern = "*"; // Windows matches names without a dot too
    }
    std::string const folder = folderPart.empty() ? "." : ResolvePath(folderPart);

    DirPtr dir(opendir(folder.c_str()));
    if (!dir) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<FindSearch>();
    std::string const foldedPattern = FoldCase(namePattern);
    while (dirent* entry = readdir(dir.get())) {
        std::string_view const name = entry->d_name;
        if (name.size() >= MAX_PATH || !WildcardMatch(foldedPattern, FoldCase(name))) {
            continue;
        }
        struct stat info {};
        if (stat(JoinPath(folder, std::string(name)).c_str(), &info) != 0) {
            continue;
        }
        WIN32_FIND_DATAA found{};
        found.dwFileAttributes = AttributesOf(info);
        found.ftCreationTime = ToFileTime(info.st_ctim);
        found.ftLastAccessTime = ToFileTime(info.st_atim);
        found.ftLastWriteTime = ToFileTime(info.st_mtim);
        auto const size = static_cast<std::uint64_t>(S_ISDIR(info.st_mode) ? 0 : info.st_size);
        found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        found.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        std::memcpy(found.cFileName, name.data(), name.size());
        search->entries.push_back(found);
    }
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A stable order (by folded name) instead of whatever the folder gives.
    std::sort(search->entries.begin(), search->entries.end(), [](WIN32_FIND_DATAA const& a, WIN32_FIND_DATAA const& b) {
        return FoldCase(a.cFileName) < FoldCase(b.cFileName);
    });
    *data = search->entries[0];
    search->next = 1;
    HANDLE const handle = search.get();
    std::lock_guard lock(g_findMutex);
    Searches().emplace(handle, std::move(search));
    return handle;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data)
{
    std::lock_guard lock(g_findMutex);
    auto it = Searches().find(find);
    if (it == Searches().end() || data == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    FindSearch& search = *it->second;
    if (search.next >= search.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = search.entries[search.next++];
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    std::lock_guard lock(g_findMutex);
    if (Searches().erase(find) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(const char* path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (stat(ResolvePath(path).c_str(), &info) != 0) {
        SetErrorFromErrno(errno);
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(info);
}

BOOL CreateDirectoryA(const char* path, void* /*security*/)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const resolved = ResolvePath(path);
    if (mkdir(resolved.c_str(), 0755) != 0) {
        SetErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return FALSE;
    }
    ForgetAround(resolved, false);
    return TRUE;
}

BOOL RemoveDirectoryA(const char* path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const resolved = ResolvePath(path);
    if (rmdir(resolved.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    ForgetAround(resolved, true);
    return TRUE;
}

BOOL DeleteFileA(const char* path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const resolved = ResolvePath(path);
    if (unlink(resolved.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    ForgetAround(resolved, false);
    return TRUE;
}

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists)
{
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const source = ResolvePath(from);
    std::string const target = ResolvePath(to);
    bool const copied = CopyFileContents(source, target, failIfExists != FALSE);
    ForgetAround(target, false);
    return copied ? TRUE : FALSE;
}

BOOL MoveFileA(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const source = ResolvePath(from);
    std::string const target = ResolvePath(to);
    struct stat info {};
    if (lstat(source.c_str(), &info) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    // Windows refuses to move over an existing name.
    struct stat existing {};
    if (lstat(target.c_str(), &existing) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    bool const isFolder = S_ISDIR(info.st_mode);
    if (rename(source.c_str(), target.c_str()) != 0) {
        if (errno != EXDEV || isFolder) {
            SetErrorFromErrno(errno);
            return FALSE;
        }
        // Another file system: copy, then remove the original.
        if (!CopyFileContents(source, target, true)) {
            unlink(target.c_str());
            ForgetAround(target, false);
            return FALSE;
        }
        unlink(source.c_str());
    }
    ForgetAround(source, isFolder);
    ForgetAround(target, isFolder);
    return TRUE;
}

BOOL MoveFileExA(const char* from, const char* to, DWORD flags)
{
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0)
        return MoveFileA(from, to);
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string const source = ResolvePath(from);
    std::string const target = ResolvePath(to);
    struct stat existing {};
    if (lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (rename(source.c_str(), target.c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    ForgetAround(source, false);
    ForgetAround(target, false);
    return TRUE;
}

BOOL SetCurrentDirectoryA(const char* path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The cache is keyed by absolute folders, so it stays valid across the change.
    if (chdir(ResolvePath(path).c_str()) != 0) {
        SetErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
    return CopyOut(CurrentDirectory(), buffer, size);
}

DWORD GetTempPathA(DWORD size, char* buffer)
{
    std::string folder = "/tmp/";
    if (char const* env = std::getenv("TMPDIR"); env != nullptr && *env != '\0') {
        folder = env;
        if (folder.back() != '/') {
            folder.push_back('/');
        }
    }
    return CopyOut(folder, buffer, size);
}

DWORD GetModuleFileNameA(HMODULE /*module*/, char* buffer, DWORD size)
{
    std::vector<char> path(PATH_MAX + 1);
    ssize_t const length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length < 0) {
        SetErrorFromErrno(errno);
        return 0;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto const total = static_cast<std::size_t>(length);
    if (total >= size) {
        // Windows truncates, terminates and returns the buffer size.
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_MORE_DATA);
        return size;
    }
    std::memcpy(buffer, path.data(), total);
    buffer[total] = '\0';
    return static_cast<DWORD>(total);
}
