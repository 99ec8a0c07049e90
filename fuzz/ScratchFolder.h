// A folder of the fuzz target's own under the temporary folder, removed with everything in it
// when the process ends. An input that needs it as the current folder enters it for its run
// only: libFuzzer reads and writes the corpus by the paths it was given.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    // `inMemory`: under /dev/shm where there is one, for a target that syncs what it writes.
    explicit ScratchFolder(const char* name, bool inMemory = false)
    {
        std::error_code ignored;
        const std::filesystem::path base = inMemory && std::filesystem::is_directory("/dev/shm", ignored)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    // Empties the folder between inputs.
    void Clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    // The folder is the current folder while this lives; the one before comes back after.
    class Entered {
    public:
        explicit Entered(const ScratchFolder& folder) : m_before(std::filesystem::current_path())
        {
            std::filesystem::current_path(folder.Path());
        }
        ~Entered()
        {
            std::error_code ignored;
            std::filesystem::current_path(m_before, ignored);
        }
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;

    private:
        std::filesystem::path m_before;
    };

private:
    std::filesystem::path m_path;
};
